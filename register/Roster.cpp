/*
 * Reads a roster from a CSV file, or hands an .xlsx file to readXlsx. The bytes are decoded by
 * their byte-order mark, or else by trying UTF-8 and then GB18030. parseCsv then walks the text
 * one character at a time and collects cells. Each finished line goes to a RosterBuilder, which
 * enforces RosterLimits and takes the first line that is not blank as the header.
 */
#include "register/Roster.h"

#include "register/RosterBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <utility>

using namespace Qt::StringLiterals;

namespace zorv::residence {

QString decodeText(const QByteArray& bytes) {
    const auto decode = [](QStringDecoder::Encoding encoding, QByteArrayView text) {
        QStringDecoder decoder(encoding);
        return QString(decoder.decode(text));
    };
    // The mark is sliced off before decoding, so the first header name does not begin with it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decode(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decode(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
    // A strict UTF-8 pass over the whole file decides; a single invalid sequence sends all the
    // bytes to GB18030 instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    // The GB18030 decoder is looked up by name and may be unavailable on the platform; the file is
    // then refused rather than read as UTF-8 with errors.
    if (!gb.isValid())
        throw RosterError{u"无法识别文件的编码"_s};
    return gb.decode(bytes);
}

Roster parseCsv(const QString& text, const RosterProgress& progress) {
    RosterBuilder roster;
    QStringList cells;
    QString cell;
    bool quoted = false;
    // line counts physical lines, including breaks inside quoted cells; recordLine is where the
    // current record began, so errors name that first line.
    int line = 1;
    int recordLine = 1;
    // Cells beyond the last column a roster may have are left out while empty.
    const auto endCell = [&] {
        const QString value = RosterBuilder::cellText(std::exchange(cell, {}));
        if (cells.size() < RosterLimits::Columns)
            cells.append(value);
        else if (!value.isEmpty())
            RosterBuilder::checkColumn(RosterLimits::Columns, recordLine);
    };
    const auto add = [&](QChar c) {
        // The check only runs once the cell is already full, so checkLength sees CellChars + 1 and
        // throws; shorter cells never pay for the call.
        if (cell.size() >= RosterLimits::CellChars)
            RosterBuilder::checkLength(cell.size() + 1, recordLine);
        cell += c;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Progress is asked at i = 0 and every 65536 characters after it; a false answer abandons
        // the read.
        if (progress && i % 65536 == 0 && !progress(i, n))
            throw RosterCancelled{};
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, "" stands for one quote character and both are consumed.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    add(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                add(c);
            }
        } else if (c == u'"') {
            // A quote also opens quoting in mid-cell: ab"c,d"e reads as the single cell abc,de.
            quoted = true;
        } else if (c == u',') {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one line break, so a Windows file's line numbers are not doubled.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endCell();
            roster.addRow(std::exchange(cells, {}), recordLine);
            recordLine = ++line;
        } else {
            add(c);
        }
    }
    // A last line without a trailing break is still kept; an empty tail adds nothing.
    if (!cell.isEmpty() || !cells.isEmpty()) {
        endCell();
        roster.addRow(std::move(cells), recordLine);
    }
    return roster.take();
}

Roster readRoster(const QString& path, const RosterProgress& progress) {
    if (QFileInfo(path).suffix().compare(u"xlsx"_s, Qt::CaseInsensitive) == 0)
        return readXlsx(path, progress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RosterError{u"无法打开文件：%1"_s.arg(path)};
    // The size is checked before reading, and the read is capped at the same limit in case the
    // file grows meanwhile.
    if (file.size() > RosterLimits::FileBytes)
        throw RosterError{u"名册文件超过了 %1 MB 的上限，无法读取"_s.arg(RosterLimits::FileBytes / RosterLimits::MiB)};
    return parseCsv(decodeText(file.read(RosterLimits::FileBytes)), progress);
}

} // namespace zorv::residence
