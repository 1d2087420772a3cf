/*
 * Turns a ListTable into tab-separated clipboard text, CSV bytes or an .xlsx workbook written
 * through libxlsxwriter. plainHeader and isPlainNumber are shared by all three: headers lose their
 * spacing blanks everywhere, and the number test decides both which xlsx columns hold numbers and
 * which CSV cells keep a leading minus without an apostrophe. csv and writeXlsx poll the optional
 * progress callback every ProgressEvery rows and give an empty result when it returns false;
 * writeXlsx also deletes the partial file.
 */
#include "ui/ListExport.h"

#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace zorv::listexport {

namespace {

// Rows 0, 2000, 4000… are reported, so a 4500-row list calls the callback three times, the first
// before any row is written.
constexpr int ProgressEvery = 2000;
constexpr int MaxXlsxText = 32767;
// Upper bound in character units for a fitted xlsx column.
constexpr int MaxColumnWidth = 80;

// Substring match on the blank-free header, so "学 号" (as "学号") and "联系电话" both count.
bool namesIdentifier(const QString& header) {
    return header.contains(u'号') || header.contains(u"电话"_s) || header.contains(u"端口"_s);
}

// True means go on; without a callback, or on a row between reports, nothing is called.
bool reportProgress(const ListProgress& progress, int row) {
    return !progress || row % ProgressEvery != 0 || progress(row);
}

// Lets every early return in writeXlsx still close the workbook.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

} // namespace

QString plainHeader(const QString& header) {
    QString plain = header;
    // Only ASCII blanks and the ideographic space U+3000 go; other whitespace stays.
    plain.remove(u' ');
    plain.remove(u'\u3000');
    return plain;
}

// "-12.50" passes (2+2 digits); "0.5" passes; "007", ".5", "5." and "-" fail; full-width digits
// fail the ASCII check.
bool isPlainNumber(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    const qsizetype intDigits = i - intStart;
    // A lone "0" is allowed; only multi-digit integers may not start with zero.
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false;
    qsizetype fracDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0)
            return false;
    }
    // Trailing text fails; the 15-digit cap keeps the value exact in a double.
    return i == text.size() && intDigits + fracDigits <= 15;
}

std::vector<bool> numericColumns(const ListTable& table) {
    std::vector<bool> numeric;
    for (int column = 0; column < table.headers.size(); ++column) {
        bool filled = false;
        bool numbers = !namesIdentifier(plainHeader(table.headers.at(column)));
        // Scanning a column stops at its first non-number; identifier columns are not scanned at
        // all.
        for (int row = 0; numbers && row < table.rowCount; ++row) {
            const QString text = table.cell(row, column);
            if (text.isEmpty())
                continue;
            filled = true;
            numbers = isPlainNumber(text);
        }
        // A column whose cells are all empty stays text.
        numeric.push_back(numbers && filled);
    }
    return numeric;
}

QString tabText(const ListTable& table) {
    const auto clean = [](QString text) {
        for (QChar& c : text)
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        return text;
    };
    QStringList headers;
    for (const QString& header : table.headers)
        headers.append(clean(plainHeader(header)));
    QString text = headers.join(u'\t') + u'\n';
    for (int row = 0; row < table.rowCount; ++row) {
        for (int column = 0; column < table.headers.size(); ++column) {
            if (column > 0)
                text += u'\t';
            text += clean(table.cell(row, column));
        }
        text += u'\n';
    }
    return text;
}

QString csvField(const QString& text) {
    QString field = text;
    // "=1+1" becomes "'=1+1", while "-5" keeps its minus unchanged.
    if (!field.isEmpty() && !isPlainNumber(field)) {
        const QChar first = field.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            field.prepend(u'\'');
    }
    // Quoting comes after the prefix, so the apostrophe sits inside the quotes; a"b becomes
    // "a""b".
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
        field.replace(u"\""_s, u"\"\""_s);
        field = u'"' + field + u'"';
    }
    return field;
}

QByteArray csv(const ListTable& table, const ListProgress& progress) {
    QString text;
    // Writes one CSV line from a per-column text source, shared by the header and the rows.
    const auto line = [&](auto&& cellOf) {
        for (int column = 0; column < table.headers.size(); ++column) {
            if (column > 0)
                text += u',';
            text += csvField(cellOf(column));
        }
        text += u"\r\n"_s;
    };
    line([&](int column) { return plainHeader(table.headers.at(column)); });
    for (int row = 0; row < table.rowCount; ++row) {
        // On cancel the text built so far is dropped.
        if (!reportProgress(progress, row))
            return {};
        line([&](int column) { return table.cell(row, column); });
    }
    return "\xEF\xBB\xBF" + text.toUtf8();
}

bool writeCsv(const QString& path, const QStringList& header, const QList<QStringList>& rows) {
    // The same CSV as every list's export: BOM, quoting, formula-like cells neutralised.
    ListTable table;
    table.headers = header;
    table.rowCount = int(rows.size());
    // A row shorter than the header gives empty cells through value().
    table.cell = [&](int row, int column) { return rows.at(row).value(column); };
    // QSaveFile leaves an existing file untouched unless commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(csv(table));
    return file.commit();
}

QString sheetName(const QString& caption) {
    QString name;
    for (const QChar c : caption)
        if (!u"[]:*?/\\"_s.contains(c))
            name += c;
    name = name.trimmed();
    // Leading apostrophes are removed before truncation, trailing ones after it, so the cut cannot
    // leave one at the end.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    // 31 characters, not splitting a surrogate pair.
    const QList<uint> codes = name.toUcs4();
    if (codes.size() > 31)
        name = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), 31);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? u"Sheet1"_s : name;
}

int displayWidth(QStringView text) {
    int width = 0;
    // "A汉" gives 1 + 2 = 3.
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 && !c.isLowSurrogate() ? 2 : 1;
    return width;
}

QString writeXlsx(const QString& path, const ListTable& table, const ListProgress& progress, bool* cancelled) {
    if (cancelled)
        *cancelled = false;
    // The C library takes the path as a local 8-bit byte string.
    const QByteArray file = path.toLocal8Bit();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(file.constData()));
    if (!workbook)
        return u"无法创建文件。"_s;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), sheetName(table.caption).toUtf8().constData());
    if (!sheet)
        return u"无法创建工作表。"_s;
    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);

    const std::vector<bool> numeric = numericColumns(table);
    std::vector<int> widths;
    for (int column = 0; column < table.headers.size(); ++column) {
        const QString header = plainHeader(table.headers.at(column));
        worksheet_write_string(sheet, 0, lxw_col_t(column), header.toUtf8().constData(), bold);
        // The header's width plus one seeds each column's width, which cells can only raise.
        widths.push_back(displayWidth(header) + 1);
    }
    for (int row = 0; row < table.rowCount; ++row) {
        if (!reportProgress(progress, row)) {
            if (cancelled)
                *cancelled = true;
            // The workbook is closed first so the partial file can be removed.
            workbook.reset();
            QFile::remove(path);
            return {};
        }
        for (int column = 0; column < table.headers.size(); ++column) {
            const QString text = table.cell(row, column);
            // Empty cells stay blank and do not widen the column.
            if (text.isEmpty())
                continue;
            const auto r = lxw_row_t(row + 1);
            const auto c = lxw_col_t(column);
            if (numeric[std::size_t(column)])
                worksheet_write_number(sheet, r, c, text.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, r, c, text.left(MaxXlsxText).toUtf8().constData(), nullptr);
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], displayWidth(text));
        }
    }
    // Two units of margin, capped: a widest text of 10 gives 12, one of 100 gives 80.
    for (std::size_t column = 0; column < widths.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), std::min(widths[column] + 2, MaxColumnWidth),
                             nullptr);
    // Freezes the header row so it stays in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    // release() keeps the deleter from closing a second time; this close writes the file and its
    // error is returned as text.
    const lxw_error error = workbook_close(workbook.release());
    if (error != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(error));
    return {};
}

} // namespace zorv::listexport
