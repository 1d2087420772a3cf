#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zorv {

// A result list as plain data: what the export, copy and print of a list read.
struct ListTable {
    QString caption;
    QStringList headers;
    QList<int> widths; // on-screen column widths in pixels, a hint for printing
    int rowCount = 0;
    std::function<QString(int row, int column)> cell;
};

// Reports rows done; false cancels.
using ListProgress = std::function<bool(int rowsDone)>;

namespace listexport {

// A header without the blanks the forms use to space it out.
QString plainHeader(const QString& header);

// A decimal number as a spreadsheet would keep it exactly: optional minus, no leading
// zero ("0123" is a code), at most 15 digits.
bool isPlainNumber(QStringView text);

// Which columns are numbers: every filled cell a plain number, at least one filled, and
// the header not naming an identifier (号, 电话, 端口: student, room and phone numbers
// stay text even when all digits).
std::vector<bool> numericColumns(const ListTable& table);

// Tab-separated text with the header line, for the clipboard; tabs and line breaks
// inside a cell become blanks so each row stays one line.
QString tabText(const ListTable& table);

// One CSV field: a formula-like text (= + - @, or a leading tab or carriage return) is
// prefixed with an apostrophe unless it is a plain number, then quoted when it holds a
// comma, quote or line break.
QString csvField(const QString& text);
// UTF-8 with a byte-order mark, CRLF line ends, header line first. Empty when cancelled.
QByteArray csv(const ListTable& table, const ListProgress& progress = {});

// A CSV file for spreadsheet programs: UTF-8 with the byte-order mark, RFC 4180 quoting,
// a cell beginning with = + - @ prefixed by ' so it never runs as a formula (the roster reader
// takes the prefix off again). False when the file cannot be written.
bool writeCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows);

// The caption as a sheet name: no []:*?/\ , no leading or trailing apostrophe, at most
// 31 characters; "Sheet1" when nothing is left.
QString sheetName(const QString& caption);
// Width of a text in spreadsheet character units: a CJK character counts two.
int displayWidth(QStringView text);

// Writes an .xlsx: one sheet named after the caption, the header bold and frozen,
// widths fitted, numeric columns as numbers. Returns an error text, empty on success
// (and on cancel, when *cancelled is set).
QString writeXlsx(const QString& path, const ListTable& table, const ListProgress& progress = {},
                  bool* cancelled = nullptr);

} // namespace listexport
} // namespace zorv
