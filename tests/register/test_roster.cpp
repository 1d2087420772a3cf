// Reading a roster file: the cells a CSV or .xlsx file gives, whatever its encoding,
// quoting and rich text, and a refusal naming the limit for a file beyond one.

#include "register/BatchCheckIn.h"
#include "register/Roster.h"
#include "tests/register/RosterDigest.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <optional>

using namespace Qt::StringLiterals;
using zorv::residence::RosterLimits;
using Table = QList<QStringList>;

namespace {

// Turns UTF-8 source text into GB18030 bytes, a file with no BOM for decodeText to recognise.
QByteArray toGb18030(const QByteArray& utf8) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(QString::fromUtf8(utf8));
}

// Same for the UTF-16 encodings. No BOM is written; the rows prepend their own.
QByteArray encoded(QStringEncoder::Encoding encoding, const QByteArray& utf8) {
    QStringEncoder encoder(encoding);
    return encoder.encode(QString::fromUtf8(utf8));
}

// A part of a package: its name, its bytes, and how it is stored. A declared size other
// than the bytes' own is written as the archive's record of the part, the bytes stored.
struct Part {
    // Level defaults to 6, compressed. Declared stays empty for an ordinary part.
    Part(QByteArray name, QByteArray bytes, int level = 6, std::optional<qint64> declared = {})
        : name(std::move(name)), bytes(std::move(bytes)), level(level), declared(declared) {}
    QByteArray name;
    QByteArray bytes;
    int level; // 0: stored
    std::optional<qint64> declared;
};

// Writes a zip archive with minizip into a temporary directory and returns its bytes, or an empty
// array if the archive cannot be opened. The directory is removed when dir leaves scope, after the
// read.
QByteArray package(const QList<Part>& parts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.xlsx"_s);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return {};
    for (const Part& part : parts) {
        // A part with a declared size goes in raw with method 0, so its bytes are stored as they
        // are. zipCloseFileInZipRaw64 then records the declared number as the uncompressed size,
        // with CRC 0.
        const bool raw = part.declared.has_value();
        zipOpenNewFileInZip2_64(zip, part.name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                raw || part.level == 0 ? 0 : Z_DEFLATED, part.level, raw ? 1 : 0, 1);
        zipWriteInFileInZip(zip, part.bytes.constData(), unsigned(part.bytes.size()));
        if (raw)
            zipCloseFileInZipRaw64(zip, ZPOS64_T(*part.declared), 0);
        else
            zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The SpreadsheetML main namespace declaration, shared by the worksheet and shared-string roots.
const QByteArray Main = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

// A minimal worksheet: the root and sheetData only, with no dimension, columns or other parts.
QByteArray sheet(const QByteArray& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet )" + Main + "><sheetData>" + rows +
           "</sheetData></worksheet>";
}

QByteArray sharedStrings(const QByteArray& items) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst )" + Main + ">" + items + "</sst>";
}

// A text as a spreadsheet program writes it with mixed formatting: a run per piece, each
// with its properties, then a phonetic reading and its properties.
QByteArray richText(const QString& text) {
    QByteArray runs;
    for (qsizetype i = 0; i < text.size(); i += 2)
        runs += "<r><rPr><sz val=\"11\"/><rFont val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></rPr><t>" +
                text.mid(i, 2).toUtf8() + "</t></r>";
    return "<si>" + runs + R"(<rPh sb="0" eb="2"><t>xuehao</t></rPh><phoneticPr fontId="1" type="noConversion"/></si>)";
}

// One letter from a 0-based index, so only columns A to Z; (2, 3) gives C3. Six columns need no
// more.
QByteArray cellRef(int column, int row) {
    return QByteArray(1, char('A' + column)) + QByteArray::number(row);
}

// Returns the RosterError text, or an empty string if read throws nothing. Other exceptions pass
// through to the test.
QString rosterError(const std::function<void()>& read) {
    try {
        read();
    } catch (const zorv::residence::RosterError& error) {
        return error.text;
    }
    return {};
}

// The header as first row followed by the data rows, the shape every expected Table has.
Table cellsOf(const zorv::residence::Roster& roster) {
    return Table{roster.header} + roster.rows;
}

} // namespace

class TestRoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsCsv_data();
    void readsCsv();
    void readsRichSharedStrings();
    void refusesBeyondLimits_data();
    void refusesBeyondLimits();
    void cellAtTheLimits_data();
    void cellAtTheLimits();
    void reportsProgressAndStops_data();
    void reportsProgressAndStops();
};

void TestRoster::readsCsv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Table>("cells"); // the header first
    // A quoted comma, doubled quotes and a line break inside quotes, with CRLF line ends.
    QTest::newRow("quotes, commas and line breaks")
        << "a,b,c\r\n\"x,1\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"_ba
        << Table{{u"a"_s, u"b"_s, u"c"_s}, {u"x,1"_s, u"say \"hi\""_s, u"two\nlines"_s}};
    // The BOM goes, and blanks are taken out of cells, the one inside 学 号 too. Empty lines and the
    // all-empty ",\n" line are dropped, as is 张三's trailing empty cell. 0123 keeps its leading
    // zero, and the last line needs no break.
    QTest::newRow("bom, blanks, blank lines, no final break")
        << "\xEF\xBB\xBF 学 号 ,姓名\n\n 2004001 ,张三,\n,\n0123,李四"_ba
        << Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}, {u"0123"_s, u"李四"_s}};
    QTest::newRow("gb18030") << toGb18030("学号,姓名\n2004001,张三\n"_ba)
                             << Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}};
    QTest::newRow("utf-16le bom") << "\xFF\xFE"_ba + encoded(QStringEncoder::Utf16LE, "学号,姓名\r\n2004001,张三\r\n")
                                  << Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}};
    QTest::newRow("utf-16be bom") << "\xFE\xFF"_ba + encoded(QStringEncoder::Utf16BE, "学号,姓名\r\n2004001,张三\r\n")
                                  << Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}};
    // A leading apostrophe is removed, so '=1+1 reads as =1+1 and '-5 as -5.
    QTest::newRow("formula prefix taken off") << "a,b\n'=1+1,'-5\n"_ba << Table{{u"a"_s, u"b"_s}, {u"=1+1"_s, u"-5"_s}};
    // Twice the column limit of trailing empty cells neither counts against the limit nor appears
    // in the header.
    QTest::newRow("empty cells past the last column dropped")
        << "a,b" + QByteArray(RosterLimits::Columns * 2, ',') + "\n1,2\n"
        << Table{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
}
void TestRoster::readsCsv() {
    QFETCH(QByteArray, bytes);
    QFETCH(Table, cells);
    QCOMPARE(cellsOf(zorv::residence::parseCsv(zorv::residence::decodeText(bytes))), cells);
}

// Shared strings in rich text (runs, phonetic readings and their properties) read as the
// text a spreadsheet shows: every header and cell exactly, from a file and from memory.
void TestRoster::readsRichSharedStrings() {
    // The header is exactly the required columns, six of them.
    const QStringList header = zorv::residence::requiredRosterColumns();
    QCOMPARE(header.size(), 6);
    const Table rows{{u"2004001"_s, u"欧阳明月"_s, u"女"_s, u"3"_s, u"301"_s, u"2"_s},
                     {u"2004002"_s, u"司马长风"_s, u"男"_s, u"12"_s, u"1205A"_s, u"4"_s}};
    QByteArray items;
    QByteArray sheetRows;
    int shared = 0;
    const Table all = Table{header} + rows;
    // Every cell becomes its own shared string, so index shared is the running count. spans and
    // s="1" are there as a spreadsheet program writes them.
    for (int r = 0; r < all.size(); ++r) {
        sheetRows += "<row r=\"" + QByteArray::number(r + 1) + "\" spans=\"1:6\">";
        for (int c = 0; c < all[r].size(); ++c) {
            items += richText(all[r][c]);
            sheetRows +=
                "<c r=\"" + cellRef(c, r + 1) + "\" s=\"1\" t=\"s\"><v>" + QByteArray::number(shared++) + "</v></c>";
        }
        sheetRows += "</row>";
    }
    const QByteArray bytes =
        package({{"xl/worksheets/sheet1.xml", sheet(sheetRows)}, {"xl/sharedStrings.xml", sharedStrings(items)}});
    QCOMPARE(cellsOf(zorv::residence::readXlsx(bytes)), all);

    QTemporaryDir dir;
    QFile file(dir.filePath(u"r.xlsx"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    // The same bytes read through a file name give the same cells as readXlsx from memory.
    QCOMPARE(cellsOf(zorv::residence::readRoster(file.fileName())), all);
}

void TestRoster::refusesBeyondLimits_data() {
    QTest::addColumn<QString>("kind"); // csv, or xlsx bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // A header plus Rows + 1 data lines, one line over the row limit.
    QByteArray rows = "a\n";
    for (qint64 i = 0; i <= RosterLimits::Rows; ++i)
        rows += "1\n";
    QTest::newRow("csv rows") << u"csv"_s << rows << u"名册超过了 200000 行的上限，无法读取"_s;
    QByteArray line;
    for (qint64 c = 0; c < RosterLimits::Columns; ++c)
        line += "1,";
    // The last comma becomes the line break, leaving exactly Columns cells per line.
    line.back() = '\n';
    // Every line stays within the column limit while Cells / Columns + 1 such lines pass the cell
    // limit, with few enough rows to stay under the row limit.
    QTest::newRow("csv cells") << u"csv"_s << line.repeated(RosterLimits::Cells / RosterLimits::Columns + 1)
                               << u"名册超过了 3000000 个单元格的上限，无法读取"_s;
    QTest::newRow("csv columns") << u"csv"_s << line.trimmed() + ",x\n"
                                 << u"名册第 1 行超过了 256 列的上限，无法读取"_s;

    const QByteArray header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>学号</t></is></c></row>)";
    // Stored raw with a declared size one past PartBytes, so the refusal rests on the recorded
    // size alone.
    QTest::newRow("part declared beyond its bound")
        << u"xlsx"_s << package({{"xl/worksheets/sheet1.xml", sheet(header), 0, RosterLimits::PartBytes + 1}})
        << u"名册文件中的工作表超过了 64 MB 的上限，无法读取"_s;
    // The recorded 40 bytes is less than the sheet really holds. The read fails with the plain
    // message rather than a limit.
    QTest::newRow("part declared smaller than it is")
        << u"xlsx"_s << package({{"xl/worksheets/sheet1.xml", sheet(header), 0, 40}}) << u"无法读取文件中的工作表"_s;
    // 2 × RatioFrom blanks deflate to very few bytes, so the part's expansion passes the ratio the
    // message cites.
    QTest::newRow("inflating far beyond its size")
        << u"xlsx"_s
        << package({{"xl/worksheets/sheet1.xml", sheet(header + QByteArray(2 * RosterLimits::RatioFrom, ' '))}})
        << u"名册文件中的工作表压缩比超过了 100:1 的上限，无法读取"_s;
    // SharedStrings + 1 empty items stored at level 0, so the archive holds them uncompressed.
    QTest::newRow("shared strings")
        << u"xlsx"_s
        << package({{"xl/worksheets/sheet1.xml", sheet(header)},
                    {"xl/sharedStrings.xml",
                     sharedStrings(QByteArray("<si/>").repeated(RosterLimits::SharedStrings + 1)), 0}})
        << u"名册文件中的共享字符串超过了 1000000 个的上限，无法读取"_s;
    // Built here for the "entries" row: a sheet plus Entries empty parts is one entry over the
    // limit.
    QList<Part> many{{"xl/worksheets/sheet1.xml", sheet(header)}};
    for (qint64 i = 0; i < RosterLimits::Entries; ++i)
        many.append({"x/" + QByteArray::number(i), QByteArray(), 0});
    // One string of CellChars + 1 characters among the shared strings. Its message names no row,
    // unlike the sheet-cell case in cellAtTheLimits.
    QTest::newRow("a shared string too long")
        << u"xlsx"_s
        << package({{"xl/worksheets/sheet1.xml", sheet(header)},
                    {"xl/sharedStrings.xml",
                     sharedStrings("<si><t>" + QByteArray(RosterLimits::CellChars + 1, 'x') + "</t></si>")}})
        << u"名册中有文字超过了 32767 个字符的上限，无法读取"_s;
    QTest::newRow("entries") << u"xlsx"_s << package(many) << u"名册文件中的条目超过了 10000 个的上限，无法读取"_s;
    // IW is column 257, one past IV, so its non-empty cell breaks the column limit. The row number
    // 3 comes from the r attribute.
    QTest::newRow("a non-empty cell past the last column")
        << u"xlsx"_s
        << package(
               {{"xl/worksheets/sheet1.xml",
                 sheet(R"(<row r="3"><c r="A3"><v>1</v></c><c r="IW3" t="inlineStr"><is><t>x</t></is></c></row>)")}})
        << u"名册第 3 行超过了 256 列的上限，无法读取"_s;
    // Four bytes only, with no archive behind them, so the file cannot be opened at all.
    QTest::newRow("not a package") << u"xlsx"_s << "PK\x05\x06"_ba << u"无法打开文件：名册"_s;
}

void TestRoster::refusesBeyondLimits() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Rules out a package that failed to build and came back empty.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(rosterError([&] {
                 if (kind == u"csv"_s)
                     zorv::residence::parseCsv(zorv::residence::decodeText(bytes));
                 else
                     zorv::residence::readXlsx(bytes);
             }),
             message);
}

// The longest cell is read, one character more is refused; empty cells far to the right
// and references beyond the sheet's last column (XFD) are no cells of the roster.
void TestRoster::cellAtTheLimits_data() {
    QTest::addColumn<QByteArray>("rows"); // of a sheet, the second row holding the cell
    QTest::addColumn<QString>("cell");    // the second line's first cell; null: refused
    const QByteArray longest(RosterLimits::CellChars, 'x');
    const QByteArray header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>学号</t></is></c></row>)";
    // Exactly CellChars characters is read.
    QTest::newRow("longest inline string")
        << header + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)" + longest + "</t></is></c></row>"
        << QString::fromLatin1(longest);
    // Two runs each within the limit but one character over together, so the limit applies to the
    // joined text.
    QTest::newRow("one character more") << header + R"(<row r="2"><c r="A2" t="inlineStr"><is><r><t>)" + longest +
                                               "</t></r><r><t>x</t></r></is></c></row>"
                                        << QString();
    // A reference of forty Zs, far past XFD, is not a cell, and row 2 keeps only A2.
    QTest::newRow("reference past the last column")
        << header + R"(<row r="2"><c r="A2"><v>7</v></c><c r=")" + QByteArray(40, 'Z') + R"(2"><v>8</v></c></row>)"
        << u"7"_s;
    // A styled but empty cell in column XFD adds nothing.
    QTest::newRow("empty cell in the sheet's last column")
        << header + R"(<row r="2"><c r="A2"><v>7</v></c><c r="XFD2" s="3"/></row>)" << u"7"_s;
    // The formula's cached result in <v> is read, not the formula; &amp; is the XML escape of &.
    QTest::newRow("formula with its cached result")
        << header + R"(<row r="2"><c r="A2" t="str"><f>A1&amp;"x"</f><v>学号x</v></c></row>)" << u"学号x"_s;
}

void TestRoster::cellAtTheLimits() {
    QFETCH(QByteArray, rows);
    QFETCH(QString, cell);
    const QByteArray bytes = package({{"xl/worksheets/sheet1.xml", sheet(rows)}});
    // A null expected cell marks the refused case, and the message names row 2.
    if (cell.isNull()) {
        QCOMPARE(rosterError([&] { zorv::residence::readXlsx(bytes); }),
                 u"名册第 2 行有单元格超过了 32767 个字符的上限，无法读取"_s);
        return;
    }
    const zorv::residence::Roster roster = zorv::residence::readXlsx(bytes);
    QCOMPARE(cellsOf(roster), (Table{{u"学号"_s}, {cell}}));
}

void TestRoster::reportsProgressAndStops_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray csv = "学号,姓名\n";
    QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>学号</t></is></c></row>)";
    // 40000 data rows under a one-cell header, the same count in both forms.
    for (int i = 0; i < 40000; ++i) {
        csv += QByteArray::number(2000000 + i) + ",某某\n";
        rows += "<row r=\"" + QByteArray::number(i + 2) + "\"><c r=\"A" + QByteArray::number(i + 2) + "\"><v>" +
                QByteArray::number(i) + "</v></c></row>";
    }
    QTest::newRow("csv") << u"csv"_s << csv;
    QTest::newRow("xlsx") << u"xlsx"_s << package({{"xl/worksheets/sheet1.xml", sheet(rows)}});
}

// Progress goes forward to the whole and never past it; answering false stops the read.
void TestRoster::reportsProgressAndStops() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    const auto read = [&](const zorv::residence::RosterProgress& progress) {
        return kind == u"csv"_s ? zorv::residence::parseCsv(zorv::residence::decodeText(bytes), progress)
                                : zorv::residence::readXlsx(bytes, progress);
    };
    QList<std::pair<qint64, qint64>> heard;
    // Records every (done, total) report and lets the read continue.
    const zorv::residence::Roster roster = read([&](qint64 done, qint64 total) {
        heard.append({done, total});
        return true;
    });
    QCOMPARE(roster.rows.size(), 40000);
    // A read of 40000 rows must report more than twice.
    QVERIFY(heard.size() > 2);
    for (qsizetype i = 0; i < heard.size(); ++i) {
        QVERIFY(heard[i].first <= heard[i].second);
        QVERIFY(i == 0 || heard[i].first >= heard[i - 1].first);
    }
    // The last report is past half the total; it need not reach the total.
    QVERIFY(heard.back().first * 2 > heard.back().second);

    int calls = 0;
    // The callback answers true the first time and false the second. RosterCancelled must follow
    // with no further call, so calls ends at exactly 2.
    QVERIFY_THROWS_EXCEPTION(zorv::residence::RosterCancelled, read([&](qint64, qint64) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
}

QTEST_GUILESS_MAIN(TestRoster)
#include "test_roster.moc"
