#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zorv::residence {

// A table read from a spreadsheet file: the header line and the lines under it, cells
// trimmed, blank lines left out; `line` is each row's line (row) number in the file.
struct Roster {
    QStringList header;
    QList<QStringList> rows;
    QList<int> line;
};

// Thrown when a roster file cannot be read; the text says why.
struct RosterError {
    QString text;
};

// Text of a file: UTF-8 when it has the byte-order mark or is valid UTF-8, else GB18030
// (what Chinese spreadsheet programs write as "CSV").
QString decodeText(const QByteArray& bytes);
// RFC 4180: commas, quotes doubled inside quoted cells, line breaks inside quotes.
Roster parseCsv(const QString& text);
// The sheet an .xlsx workbook opens on (its first tab not hidden): shared, inline and
// formula-result strings, numbers.
Roster readXlsx(const QString& path);
// By the file's suffix: .xlsx, else CSV.
Roster readRoster(const QString& path);

} // namespace zorv::residence
