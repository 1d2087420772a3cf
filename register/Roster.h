#pragma once

#include "register/RosterLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zorv::residence {

// A table read from a spreadsheet file: the header line and the lines under it, cells
// trimmed, blank lines left out; `line` is each row's line (row) number in the file.
struct Roster {
    QStringList header;
    QList<QStringList> rows;
    QList<int> line;
};

// Thrown when a roster file cannot be read, or holds more than RosterLimits allow; the
// text says why.
struct RosterError {
    QString text;
};

// Thrown when the progress callback asked a read to stop.
struct RosterCancelled {};

// Hears how far a read has come (`done` of `total`, in bytes of the file or of its sheet)
// and answers whether to go on; false stops the read with RosterCancelled. It is called
// often (every few thousand cells), from the thread that reads.
using RosterProgress = std::function<bool(qint64 done, qint64 total)>;

// Text of a file by its byte-order mark (UTF-8, UTF-16 LE or BE), else UTF-8 when it is
// valid UTF-8, else GB18030 (what Chinese spreadsheet programs write as "CSV").
QString decodeText(const QByteArray& bytes);
// RFC 4180: commas, quotes doubled inside quoted cells, line breaks inside quotes.
Roster parseCsv(const QString& text, const RosterProgress& progress = {});
// The sheet an .xlsx workbook opens on (its first tab not hidden): shared, inline and
// formula-result strings, numbers. From a file, or from the package's bytes.
Roster readXlsx(const QString& path, const RosterProgress& progress = {});
Roster readXlsx(const QByteArray& package, const RosterProgress& progress = {});
// By the file's suffix: .xlsx, else CSV.
Roster readRoster(const QString& path, const RosterProgress& progress = {});

} // namespace zorv::residence
