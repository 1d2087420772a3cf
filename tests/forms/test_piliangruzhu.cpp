/*
 * Tests the batch check-in dialog. It reads a roster file (UTF-8 CSV with or without a BOM,
 * GB18030 CSV, or xlsx), previews each row's result without writing anything, and then imports the
 * accepted rows. The helpers below seed rooms and write rosters with faults planted every 50 rows,
 * either as CSV or as xlsx packages built by hand through minizip. They also work out the expected
 * refusals by checking each row in, one transaction at a time, on a separate reference database.
 * Before every test, init loads a two-row roster that is fully accepted; the cancel, failure,
 * unreadable-file and missing-column tests expect to find that roster still in place afterwards.
 */
#include "data/AuditLog.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "forms/residence/CPiliangRuzhuDlg.h"
#include "register/BatchCheckIn.h"
#include "register/CheckIn.h"
#include "register/ColumnRule.h"
#include "register/Roster.h"
#include "tests/forms/FormKit.h"
#include "ui/ListActions.h"
#include "ui/ListExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>

#include <zip.h>

using namespace Qt::StringLiterals;
using namespace formtest;
using zorv::CPiliangRuzhuDlg;
using Id = CPiliangRuzhuDlg::Id;
using Table = QList<QStringList>;

namespace {

const QString List = QString::fromUtf16(Id::List);
// Per-row refusal texts as the check-in gives them. They are compared both with the list's 结果
// cells and with the one-by-one reference.
const QString Full = u"您选择的房间已经住满，请选择其他房间入住！"_s;
const QString BedTaken = u"您输入的床位号码已经被占用，请查询后再分配！"_s;
const QString NoRoom = u"您输入的房间号码不存在，请初始化后再输入！"_s;
const QString KnownStudent = u"您输入的学号已经存在，请不要重复输入"_s;
const QString NoName = u"请输入要入住学生的姓名！"_s;
const QString BadFee = u"请在住宿费用中输入一个大于0小于999998之间的整数！"_s;
const QString Accepted = QString::fromUtf16(CPiliangRuzhuDlg::Accepted);

// The column order of generated rosters, which matches each row's fields: index 9 is 房间号码, 10 is
// 床位号码 and 11 is 住宿费用.
const QStringList Header{u"学号"_s,     u"姓名"_s,     u"性别"_s, u"年制"_s,     u"年度"_s,     u"班级"_s,
                         u"所属学院"_s, u"联系电话"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};

// Rooms 100.. of building 1 with four beds each, a full room X950 and a student already
// checked in to room X960.
void seed(zorv::Connection& db, int rooms) {
    // Rooms are numbered from 100, so roster row i finds its room 100 + i / 4 only while rooms
    // exceeds (rows - 1) / 4; roomsFor gives that count.
    for (int r = 0; r < rooms; ++r)
        addRoom(db, u"1"_s, QString::number(100 + r), 4);
    // Two beds and two residents, so X950 is full.
    addRoom(db, u"1"_s, u"X950"_s, 2, 2);
    addRoom(db, u"1"_s, u"X960"_s, 4);
    // Committed here, so student 1999001 is already stored when row 41 of every 50, and
    // importRechecksOnlyTheAcceptedRows, collide with that number.
    zorv::Transaction transaction(db);
    zorv::checkIn(db, {{u"学号"_s, u"1999001"_s},
                       {u"姓名"_s, u"老生"_s},
                       {u"性别"_s, u"男"_s},
                       {u"栋号"_s, u"1"_s},
                       {u"房间号码"_s, u"X960"_s},
                       {u"床位号码"_s, u"1"_s},
                       {u"住宿费用"_s, 880.0}});
    transaction.commit();
}

int roomsFor(int rows) {
    // Example: 400 rows use rooms 100 to 199 (the last row is 100 + 399 / 4), and 400 / 4 + 2 =
    // 102 rooms cover 100 to 201.
    return rows / 4 + 2;
}

// Row i takes bed i % 4 + 1 of room 100 + i / 4, and every 50 rows a mix of faults.
Table roster(int rows) {
    Table table;
    for (int i = 0; i < rows; ++i) {
        QStringList r{QString::number(2026000 + i),
                      u"学生%1"_s.arg(i),
                      u"男"_s,
                      u"4"_s,
                      u"2026"_s,
                      u"计算机%1班"_s.arg(i % 7),
                      u"信息学院"_s,
                      u"1380000%1"_s.arg(i),
                      u"1"_s,
                      QString::number(100 + i / 4),
                      QString::number(i % 4 + 1),
                      u"880"_s};
        // Rows 0 to 6 are always plain, so table.back() exists whenever case 7 or case 21 runs.
        // Case 7 reuses row 6's number, and case 21 takes the bed of row 20, which row 20 was
        // accepted into.
        switch (i % 50) {
        case 7:
            r[0] = table.back()[0];
            break; // student twice in the file
        case 13:
            r[9] = u"X9999"_s;
            break; // no such room
        case 17:
            r[2] = u"女"_s;
            break; // a woman into a men's room
        case 19:
            r[10] = u"5"_s;
            break; // no bed 5 in a room of four
        case 25:
            r[2] = u"w"_s, r[10] = u"靠窗"_s;
            break; // taken as they are
        case 21:
            r[9] = table.back()[9], r[10] = table.back()[10];
            break; // the bed of the row before
        case 29:
            r[9] = u"X950"_s, r[10] = u"1"_s;
            break; // a full room
        case 33:
            r[1].clear();
            break; // no name
        case 37:
            r[11] = u"八百"_s;
            break; // no number
        case 41:
            r[0] = u"1999001"_s;
            break; // checked in before
        case 45:
            r[6] = u"计算机科学与技术学院二"_s;
            break; // 22 bytes, the field holds 20
        default:
            break;
        }
        table.append(r);
    }
    return table;
}

QByteArray csv(const Table& rows) {
    QStringList lines{Header.join(u',')};
    for (const QStringList& r : rows)
        lines.append(r.join(u','));
    // Cells are joined with commas and no quoting, so no generated value may contain a comma; none
    // does. The lines end in CRLF, and the last line has no line break after it.
    return lines.join(u"\r\n"_s).toUtf8();
}

// Used for the gb18030 case: the same CSV text, re-encoded.
QByteArray toGb18030(const QByteArray& utf8) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(QString::fromUtf8(utf8));
}

// Escapes only &, < and >. That is enough because the result is only ever placed in element text,
// never in an attribute.
QString xmlEscape(QString text) {
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

// Column letters are A plus the index, so only columns 0 to 25 work; example: cellRef(2, 5) is C5.
// The widest sheet here has 13 columns.
QString cellRef(int column, int row) {
    return QString(QChar(u'A' + column)) + QString::number(row);
}

using Parts = QList<std::pair<QByteArray, QByteArray>>; // name in the package, content

// Writes each part as a deflated entry at level 6. Once ok turns false, the later steps are
// skipped, but zipClose still runs. The result is true only if every step and the close succeeded.
bool writeZip(const QString& path, const Parts& parts) {
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, content] : parts) {
        ok = ok && zipOpenNewFileInZip(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       6) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A sheet as spreadsheet programs write it: texts in the shared string table, digits
// as numbers, and (every other row) the name as an inline string.
QByteArray sheetXml(const QStringList& header, const Table& rows, QStringList& shared) {
    // The header becomes row 1 and data row n becomes row n + 1.
    QString sheet = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"_s;
    Table all{header};
    all.append(rows);
    for (int r = 0; r < all.size(); ++r) {
        sheet += u"<row r=\"%1\">"_s.arg(r + 1);
        for (int c = 0; c < all[r].size(); ++c) {
            const QString& v = all[r][c];
            const QString ref = cellRef(c, r + 1);
            bool number = false;
            v.toLongLong(&number);
            // Empty cells are left out, so row 33's cleared name has no cell at all.
            if (v.isEmpty())
                continue;
            // Digits become numeric cells only in data rows and only without a leading zero,
            // because a number would lose that zero. Example: 2026000 and 880 are numbers, while
            // 八百 and every header cell go to the shared table.
            if (number && r > 0 && !v.startsWith(u'0'))
                sheet += u"<c r=\"%1\"><v>%2</v></c>"_s.arg(ref, v);
            else if (r % 2 && c == 1)
                sheet += u"<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>"_s.arg(ref, xmlEscape(v));
            else {
                // The index is the table's size before the append, so indexes count up in order of
                // first use. shared carries over between calls, which lets two sheets use one
                // table.
                sheet += u"<c r=\"%1\" t=\"s\"><v>%2</v></c>"_s.arg(ref).arg(shared.size());
                shared.append(v);
            }
        }
        sheet += u"</row>"_s;
    }
    return (sheet + u"</sheetData></worksheet>"_s).toUtf8();
}

QByteArray sharedStringsXml(const QStringList& shared) {
    QString strings = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"_s;
    for (const QString& s : shared)
        strings += u"<si><t>%1</t><rPh><t>x</t></rPh></si>"_s.arg(xmlEscape(s));
    return (strings + u"</sst>"_s).toUtf8();
}

// The bare parts: a sheet and the shared strings under their usual names.
bool writeXlsx(const QString& path, const QStringList& header, const Table& rows) {
    QStringList shared;
    const QByteArray sheet = sheetXml(header, rows, shared);
    return writeZip(path, {{"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", sharedStringsXml(shared)}});
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The texts of the message boxes shown (a progress bar is recorded as another dialog).
QStringList boxes(const MessageBoxAnswerer& answerer) {
    QStringList texts;
    for (const MessageBoxAnswerer::Record& record : answerer.records())
        if (record.wasMessageBox)
            texts.append(record.text);
    return texts;
}

bool progressShown(const MessageBoxAnswerer& answerer) {
    return std::ranges::any_of(answerer.records(), [](const auto& record) { return !record.wasMessageBox; });
}

// What checking the rows in one at a time, each in its own transaction, refuses.
QStringList oneByOne(zorv::Connection& db, const QList<zorv::Row>& rows) {
    QStringList results;
    for (const zorv::Row& row : rows) {
        auto failure = zorv::firstFailure(zorv::CheckInRules, row);
        if (!failure)
            failure = zorv::firstOverlong(zorv::CheckInRules, row); // the form's edit stops at its limit
        if (failure) {
            results.append(*failure);
            continue;
        }
        // Each accepted row gets its own transaction, so a later refusal never touches rows that
        // were already committed.
        zorv::Transaction transaction(db);
        try {
            zorv::checkIn(db, row);
            transaction.commit();
            results.append(Accepted);
        } catch (const zorv::Refusal& refusal) {
            // When checkIn refuses, commit is never reached, and the row's result is the refusal's
            // own text.
            results.append(refusal.text);
        }
    }
    return results;
}

} // namespace

class TestPiliangRuzhu : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void refusedRowsRoundTrip();
    void rosterGivesTheRefusalsOfOneByOne_data();
    void rosterGivesTheRefusalsOfOneByOne();
    void missingColumns_data();
    void missingColumns();
    void unreadableFile_data();
    void unreadableFile();
    void cancelKeepsTheRosterBefore_data();
    void cancelKeepsTheRosterBefore();
    void readsTheFirstShownSheet_data();
    void readsTheFirstShownSheet();
    void importRechecksOnlyTheAcceptedRows_data();
    void importRechecksOnlyTheAcceptedRows();
    void fiveThousandRows();
    void templateHoldsEveryColumn();
    void fitsTheShorterWindow();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList results() const;

    // Replaced by the tests that reopen the form with more rooms.
    CPiliangRuzhuDlg* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
    // One directory for the whole suite object, so its files outlive each test; init rewrites
    // two.csv every time.
    QTemporaryDir m_dir;
};

void TestPiliangRuzhu::init() {
    // Two rooms, 100 and 101, besides X950 and X960.
    m_form = &open<CPiliangRuzhuDlg>([](zorv::Connection& db) { seed(db, 2); });
    m_conn = &connection();
    // The same date that oneByOne passes as 入住日期, so the preview and the reference agree.
    setDate(*m_form, Id::Date, QDate(2026, 9, 1));
    // Two students for the failure cases.
    QVERIFY(writeFile(path(u"two.csv"_s), csv(roster(2))));
    // Rows 0 and 1 take beds 1 and 2 of room 100, so both are accepted.
    QVERIFY(m_form->loadRoster(path(u"two.csv"_s)));
}

// The 结果 cell of every list row, in list order.
QStringList TestPiliangRuzhu::results() const {
    QStringList texts;
    for (int i = 0; i < rowCount(*m_form, List); ++i)
        texts.append(listCell(*m_form, List, i, u"结果"_s));
    return texts;
}

void TestPiliangRuzhu::refusedRowsRoundTrip() {
    const QStringList header{u"学号"_s, u"姓名"_s};
    // A cell that starts with =, a comma, a leading zero, and a quote with a line break: each
    // would be changed or split by careless CSV writing or reading.
    const Table rows{{u"=cmd|' /C calc'!A0"_s, u"张,三"_s}, {u"0123"_s, u"say \"hi\"\nagain"_s}};
    QVERIFY(zorv::listexport::writeCsv(path(u"out.csv"_s), header, rows));
    QFile file(path(u"out.csv"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with a UTF-8 BOM, uses CRLF line ends, and puts an apostrophe before the
    // cell that starts with =.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF学号,姓名\r\n'=cmd"));
    const zorv::residence::Roster back = zorv::residence::readRoster(path(u"out.csv"_s));
    QCOMPARE(back.header, header);
    // Reading gives back the cells exactly as written, without the added apostrophe.
    QCOMPARE(back.rows, rows);
}

void TestPiliangRuzhu::rosterGivesTheRefusalsOfOneByOne_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("rows");
    QTest::newRow("utf-8 csv") << u"utf8"_s << 3000;
    QTest::newRow("utf-8 csv with bom") << u"bom"_s << 400;
    QTest::newRow("gb18030 csv") << u"gb18030"_s << 400;
    QTest::newRow("xlsx") << u"xlsx"_s << 1000;
}

// The preview and the import refuse exactly what the check-in form would, one row after
// the other, and the database ends as if the accepted rows had been checked in so.
void TestPiliangRuzhu::rosterGivesTheRefusalsOfOneByOne() {
    QFETCH(QString, format);
    QFETCH(int, rows);
    // Replaces init's form with one whose database has rooms enough for this row count; m_conn
    // must follow it.
    m_form = &open<CPiliangRuzhuDlg>([&](zorv::Connection& db) { seed(db, roomsFor(rows)); });
    m_conn = &connection();
    setDate(*m_form, Id::Date, QDate(2026, 9, 1));
    const Table table = roster(rows);
    const QString file = path(format == u"xlsx"_s ? u"r.xlsx"_s : u"r.csv"_s);
    if (format == u"xlsx"_s)
        QVERIFY(writeXlsx(file, Header, table));
    else if (format == u"gb18030"_s)
        QVERIFY(writeFile(file, toGb18030(csv(table))));
    else
        QVERIFY(writeFile(file, (format == u"bom"_s ? "\xEF\xBB\xBF"_ba : QByteArray()) + csv(table)));

    // The reference is seeded in the same way and gets the generated table directly, without the
    // file reader, so any difference in results() comes from reading the file or from the form.
    TestDatabase reference;
    seed(reference.connection(), roomsFor(rows));
    zorv::residence::Roster parsed;
    parsed.header = Header;
    parsed.rows = table;
    const QStringList expected =
        oneByOne(reference.connection(), zorv::residence::checkInRows(parsed, {{u"入住日期"_s, u"2026-09-01"_s}}));

    MessageBoxAnswerer answerer;
    const QStringList before = snapshot(*m_conn);
    QVERIFY(m_form->loadRoster(file));
    QCOMPARE(results(), expected);
    QCOMPARE(snapshot(*m_conn), before); // a preview writes nothing
    // Every fault is there, with the check-in's own text.
    for (const auto& [i, text] :
         {std::pair{7, KnownStudent}, std::pair{13, NoRoom}, std::pair{21, BedTaken}, std::pair{29, Full},
          std::pair{33, NoName}, std::pair{37, BadFee}, std::pair{41, KnownStudent},
          std::pair{45, u"所属学院不能超过20个字节！"_s}, std::pair{17, u"该房间为男生宿舍，不能安排女生入住！"_s},
          std::pair{19, u"床位号码应为1到4之间的整数！"_s}, std::pair{25, Accepted}, std::pair{0, Accepted}})
        QCOMPARE(expected.at(i), text);
    // Row 3 shows its own student number and name, so the list keeps the file's row order.
    QCOMPARE(listCell(*m_form, List, 3, u"学号"_s), table[3][0]);
    QCOMPARE(listCell(*m_form, List, 3, u"姓名"_s), table[3][1]);

    QCOMPARE(boxes(answerer), QStringList());
    // Loading shows its progress whenever it takes a while; the import's is by rows.
    answerer.clear();
    QVERIFY(isEnabled(*m_form, Id::Import));
    click(*m_form, Id::Import);
    QCOMPARE(boxes(answerer), QStringList());
    // Of these data rows, only the 1000- and 3000-row rosters reach 500.
    QCOMPARE(progressShown(answerer), rows >= 500);
    // The same rows as one by one; the trail's rows name another source and time.
    const auto withoutTrail = [](QStringList rows) {
        // Drops the snapshot lines of the audit table, which start with its name and a colon.
        rows.removeIf([](const QString& row) { return row.startsWith(zorv::AuditLog::Table + u": "_s); });
        return rows;
    };
    QCOMPARE(withoutTrail(snapshot(*m_conn)), withoutTrail(snapshot(reference.connection())));
    QStringList imported = expected;
    // Importing changes each accepted row's result to CheckedIn; refused rows keep their texts.
    imported.replaceInStrings(Accepted, QString::fromUtf16(CPiliangRuzhuDlg::CheckedIn));
    QCOMPARE(results(), imported);
    // Turned off after the import, so the same roster cannot be imported twice.
    QVERIFY(!isEnabled(*m_form, Id::Import));

    // The refused rows, as read, with their reasons.
    QVERIFY(m_form->exportRefused(path(u"refused.csv"_s)));
    const zorv::residence::Roster refused = zorv::residence::readRoster(path(u"refused.csv"_s));
    QCOMPARE(refused.header, Header + QStringList{u"未接受原因"_s});
    Table expectedRows;
    // Each refused row is written as generated, with its reason appended; row 45's 22-byte college
    // and row 37's 八百 are kept unchanged.
    for (int i = 0; i < rows; ++i)
        if (expected[i] != Accepted)
            expectedRows.append(table[i] + QStringList{expected[i]});
    QCOMPARE(refused.rows, expectedRows);
}

void TestPiliangRuzhu::missingColumns_data() {
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("message"); // empty: read, the first row's result in `result`
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("common"); // 年制 年度 班级 所属学院 联系电话 住宿费用

    const QStringList given{u"4"_s, u"2026"_s, u"一班"_s, u"文学院"_s, u"110"_s, u"900"_s};
    // Without a 床位号码 column the whole load is refused, with a message naming that column.
    QTest::newRow("no bed column") << QStringList{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s}
                                   << u"名册缺少以下列：床位号码"_s << QString() << given;
    QTest::newRow("only the required columns")
        << QStringList{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s} << QString()
        << Accepted << given;
    // A missing fee, with none typed either, refuses the row rather than the load.
    QTest::newRow("no fee column and no fee given")
        << QStringList{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s} << QString() << BadFee
        << QStringList{u"4"_s, u"2026"_s, u"一班"_s, u"文学院"_s, u"110"_s, QString()};
    QTest::newRow("no college column and none given")
        << QStringList{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s} << QString()
        << u"请输入要入住学生的院系！"_s << QStringList{u"4"_s, u"2026"_s, u"一班"_s, QString(), u"110"_s, u"900"_s};
}

void TestPiliangRuzhu::missingColumns() {
    QFETCH(QStringList, header);
    QFETCH(QString, message);
    QFETCH(QString, result);
    QFETCH(QStringList, common);
    const QStringList all{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s};
    const QStringList values{u"2026500"_s, u"王五"_s, u"男"_s, u"1"_s, u"101"_s, u"2"_s};
    QStringList line;
    // Builds the one data row in the header's order; every header name must be one of the six in
    // all.
    for (const QString& column : header)
        line.append(values[all.indexOf(column)]);
    // Only a \n separates the header from the row, so a lone LF ends a line too.
    QVERIFY(writeFile(path(u"m.csv"_s), (header.join(u',') + u'\n' + line.join(u',')).toUtf8()));
    // In the same order as the common column.
    const char16_t* ids[] = {Id::Length, Id::Year, Id::Class, Id::College, Id::Phone, Id::Fee};
    for (int i = 0; i < 6; ++i)
        setText(*m_form, id(ids[i]), common[i]);

    MessageBoxAnswerer answerer;
    // The load succeeds exactly when no message is expected.
    QCOMPARE(m_form->loadRoster(path(u"m.csv"_s)), message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(text(*m_form, id(Id::File)), path(u"two.csv"_s)); // the roster before stays
        return;
    }
    QCOMPARE(results(), QStringList{result});
    // Only an accepted row is imported. The stored student then takes the six typed values and the
    // form's date.
    if (result != Accepted)
        return;
    click(*m_form, Id::Import);
    const zorv::Row key{{u"学号"_s, u"2026500"_s}};
    QCOMPARE(dbCells(*m_conn, u"StudentInfo"_s, key,
                     {u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"联系电话"_s, u"住宿费用"_s, u"入住日期"_s}),
             common + QStringList{u"2026-09-01"_s});
}

void TestPiliangRuzhu::unreadableFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // its beginning
    QTest::newRow("not a zip") << u"broken.xlsx"_s << "not a zip"_ba << u"无法打开文件"_s;
    QTest::newRow("too many columns") << u"wide.csv"_s << (Header.join(u',') + u",x"_s.repeated(250)).toUtf8()
                                      << u"名册第 1 行超过了 256 列的上限，无法读取"_s;
    QTest::newRow("a cell too long") << u"long.csv"_s << (Header.join(u',') + u"\n"_s + QString(40000, u'x')).toUtf8()
                                     << u"名册第 2 行有单元格超过了 32767 个字符的上限，无法读取"_s;
}

// The reader's refusal, from the worker thread, is the message; the roster before stays.
void TestPiliangRuzhu::unreadableFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QVERIFY(writeFile(path(name), bytes));
    MessageBoxAnswerer answerer;
    QVERIFY(!m_form->loadRoster(path(name)));
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY2(answerer.texts().first().startsWith(message), qPrintable(answerer.texts().first()));
    // Init's two rows are still listed.
    QCOMPARE(rowCount(*m_form, List), 2);
    QCOMPARE(text(*m_form, id(Id::File)), path(u"two.csv"_s));
}

void TestPiliangRuzhu::cancelKeepsTheRosterBefore_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("step"); // the progress dialog cancelled
    QTest::addColumn<bool>("escape");  // by the Escape key, else by its button
    // The xlsx case cancels during reading and the CSV cases during checking, each on a large
    // roster.
    QTest::newRow("while reading") << u"xlsx"_s << 40000 << u"正在读取名册…"_s << false;
    QTest::newRow("while checking") << u"csv"_s << 8000 << u"正在检查名册…"_s << false;
    QTest::newRow("escape while checking") << u"csv"_s << 8000 << u"正在检查名册…"_s << true;
}

// 取消 in the progress dialog, which the window keeps answering behind while the worker
// reads or checks: the form stays as it was, without a message, its connection usable.
void TestPiliangRuzhu::cancelKeepsTheRosterBefore() {
    QFETCH(QString, format);
    QFETCH(int, rows);
    QFETCH(QString, step);
    QFETCH(bool, escape);
    const QString file = path(u"big."_s + format);
    QVERIFY(format == u"xlsx"_s ? writeXlsx(file, Header, roster(rows)) : writeFile(file, csv(roster(rows))));

    bool cancelled = false;
    QTimer canceller;
    // Polls the active modal widget every 10 ms and acts only once: when a visible progress dialog
    // shows the expected step, it checks that the dialog's button reads 取消 and then presses it or
    // sends Escape.
    connect(&canceller, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (cancelled || !dialog || !dialog->isVisible() || dialog->labelText() != step)
            return;
        auto* button = dialog->findChild<QPushButton*>();
        QVERIFY(button);
        QCOMPARE(button->text(), u"取消"_s);
        cancelled = true;
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            button->click();
    });
    canceller.start(10);
    MessageBoxAnswerer answerer;
    const QStringList before = snapshot(*m_conn);
    // A cancelled load returns false and leaves the file field, the results and the database as
    // they were.
    QVERIFY(!m_form->loadRoster(file));
    QVERIFY(cancelled);
    QCOMPARE(boxes(answerer), QStringList());
    QCOMPARE(text(*m_form, id(Id::File)), path(u"two.csv"_s));
    QCOMPARE(results(), QStringList(2, Accepted));
    QCOMPARE(snapshot(*m_conn), before);

    // The same connection still works: the kept roster previews and imports as usual.
    click(*m_form, Id::Preview);
    QCOMPARE(results(), QStringList(2, Accepted));
    click(*m_form, Id::Import);
    QCOMPARE(results(), QStringList(2, QString::fromUtf16(CPiliangRuzhuDlg::CheckedIn)));
}

// Not a timed assertion: the figures go to the log (the sanitized build is several times
// slower than a release build).
void TestPiliangRuzhu::readsTheFirstShownSheet_data() {
    QTest::addColumn<QByteArray>("sheets");  // the workbook's <sheet> elements, in tab order
    QTest::addColumn<QByteArray>("targets"); // rId1 and rId2's targets, and the shared strings'
    // In tab order rId2 comes first, and rId2 points to sheet2.xml, so the roster sits in sheet2
    // while sheet1 holds the old tab.
    QTest::newRow("first tab stored as sheet2.xml")
        << R"(<sheet name="名单" r:id="rId2"/><sheet name="旧表" r:id="rId1"/>)"_ba
        << "worksheets/sheet1.xml worksheets/sheet2.xml sharedStrings.xml"_ba;
    // The first tab is hidden, so the first tab shown is rId2.
    QTest::newRow("hidden first tab")
        << R"(<sheet name="旧表" state="hidden" r:id="rId1"/><sheet name="名单" r:id="rId2"/>)"_ba
        << "worksheets/sheet1.xml worksheets/sheet2.xml sharedStrings.xml"_ba;
    // Targets that start with / are counted from the package root, the others from xl/, which
    // inPackage turns into entry names.
    QTest::newRow("names of their own, from the root")
        << R"(<sheet name="名单" r:id="rId2"/><sheet name="旧表" r:id="rId1"/>)"_ba
        << "/xl/worksheets/old.xml /xl/worksheets/roster.xml strings/sst.xml"_ba;
}

// The roster is the sheet a spreadsheet program opens on, wherever the package keeps it.
void TestPiliangRuzhu::readsTheFirstShownSheet() {
    QFETCH(QByteArray, sheets);
    QFETCH(QByteArray, targets);
    // t[0] is rId1's target (the old sheet), t[1] is rId2's (the roster) and t[2] is the shared
    // strings'.
    const QList<QByteArray> t = targets.split(' ');
    const auto inPackage = [](const QByteArray& target) {
        return target.startsWith('/') ? target.mid(1) : "xl/" + target;
    };
    QStringList shared;
    // The old sheet is built first, so its strings take the first shared indexes and the roster's
    // strings follow in the same table.
    const QByteArray other = sheetXml({u"旧"_s, u"表"_s}, {{u"1"_s, u"x"_s}}, shared);
    const QByteArray wanted =
        sheetXml({u"学号"_s, u"姓名"_s}, {{u"2004001"_s, u"张三"_s}, {u"2004002"_s, u"李四"_s}}, shared);
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const Parts parts{
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + rel + "\"><sheets>" + sheets + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                                           "/worksheet\" Target=\"" + t[0] + "\"/><Relationship Id=\"rId2\" Type=\"" +
                                           rel + "/worksheet\" Target=\"" + t[1] +
                                           "\"/><Relationship Id=\"rId3\" Type=\"" + rel +
                                           "/sharedStrings\" Target=\"" + t[2] + "\"/></Relationships>"},
        {inPackage(t[0]), other},
        {inPackage(t[1]), wanted},
        {inPackage(t[2]), sharedStringsXml(shared)}};
    QVERIFY(writeZip(path(u"tabs.xlsx"_s), parts));
    const zorv::residence::Roster roster = zorv::residence::readRoster(path(u"tabs.xlsx"_s));
    // The header and rows must equal the roster sheet alone, with numeric cells read back as their
    // digits.
    QCOMPARE(Table{roster.header} + roster.rows,
             (Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}, {u"2004002"_s, u"李四"_s}}));
}

void TestPiliangRuzhu::importRechecksOnlyTheAcceptedRows_data() {
    QTest::addColumn<bool>("dateChanged");
    QTest::addColumn<QStringList>("imported");
    const QString in = QString::fromUtf16(CPiliangRuzhuDlg::CheckedIn);
    // Unless the date changes, row 1 keeps its preview refusal even though 1999001 has been
    // checked out; after a date change every row runs again and row 1 gets in.
    QTest::newRow("as previewed") << false << QStringList{in, KnownStudent, BedTaken};
    QTest::newRow("date changed after the preview") << true << QStringList{in, in, BedTaken};
}

// Between the preview and the import another desk takes the bed of an accepted row and
// checks out the student a refused row collided with. The import re-checks the accepted
// rows in its own transaction and leaves the refused ones as the preview showed them,
// unless the values given for all rows changed since, when every row runs again.
void TestPiliangRuzhu::importRechecksOnlyTheAcceptedRows() {
    QFETCH(bool, dateChanged);
    QFETCH(QStringList, imported);
    // Rows 0 to 2 take beds 1 to 3 of room 100, and row 1 gets the number already checked in.
    Table table = roster(3);
    table[1][0] = u"1999001"_s;
    QVERIFY(writeFile(path(u"three.csv"_s), csv(table)));
    MessageBoxAnswerer answerer;
    QVERIFY(m_form->loadRoster(path(u"three.csv"_s)));
    QCOMPARE(results(), (QStringList{Accepted, KnownStudent, Accepted}));
    {
        // The other desk works on the same connection: it removes 1999001 and puts 2099999 into
        // row 2's bed.
        zorv::Transaction other(*m_conn);
        m_conn->execute(
            zorv::Query::table(u"StudentInfo"_s).where(u"学号"_s, u"1999001"_s).deleteStatement());
        zorv::checkIn(*m_conn, {{u"学号"_s, u"2099999"_s},
                                {u"姓名"_s, u"插班生"_s},
                                {u"性别"_s, u"男"_s},
                                {u"栋号"_s, u"1"_s},
                                {u"房间号码"_s, table[2][9]},
                                {u"床位号码"_s, table[2][10]},
                                {u"住宿费用"_s, 880.0}});
        other.commit();
    }
    if (dateChanged)
        setDate(*m_form, Id::Date, QDate(2026, 9, 2));
    click(*m_form, Id::Import);
    QCOMPARE(boxes(answerer), QStringList());
    QCOMPARE(results(), imported);
    // imported[0] is CheckedIn in both cases, so the count is the rows checked in plus 2099999;
    // example: as previewed, 1 + 1 = 2.
    QCOMPARE(qint64(database().count(u"StudentInfo"_s)), qint64(imported.count(imported[0]) + 1));
}

void TestPiliangRuzhu::fiveThousandRows() {
    constexpr int Rows = 5000;
    // roomsFor(5000) seeds 1252 rooms.
    m_form = &open<CPiliangRuzhuDlg>([&](zorv::Connection& db) { seed(db, roomsFor(Rows)); });
    setDate(*m_form, Id::Date, QDate(2026, 9, 1));
    QVERIFY(writeFile(path(u"big.csv"_s), csv(roster(Rows))));
    MessageBoxAnswerer answerer;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_form->loadRoster(path(u"big.csv"_s)));
    // restart returns the time of the load and starts timing the import.
    const qint64 preview = timer.restart();
    click(*m_form, Id::Import);
    const qint64 import = timer.elapsed();
    QCOMPARE(boxes(answerer), QStringList());
    QVERIFY(progressShown(answerer));
    const qsizetype accepted = results().count(QString::fromUtf16(CPiliangRuzhuDlg::CheckedIn));
    // Plus one for the seeded student 1999001.
    QCOMPARE(qint64(database().count(u"StudentInfo"_s)), qint64(accepted) + 1);
    qInfo("5000-row roster: read and preview %lld ms, import %lld ms (%lld rows checked in)", preview, import,
          qint64(accepted));
}

// The form names the columns it reads, and its template is a roster whose every column is
// taken from the file: nothing of it comes from the values typed above.
void TestPiliangRuzhu::templateHoldsEveryColumn() {
    QCOMPARE(m_form->findChild<QLabel*>(id(Id::Columns))->text(),
             u"名册应含以下列：学号、姓名、性别、栋号、房间号码、床位号码"
             u"（其余列可在上面填写：年制、年度、班级、所属学院、联系电话、入住日期、住宿费用）"_s);
    QStringList suggested;
    // Lets the Template click get a path without a dialog, and records the suggestion it offers;
    // it is reset with {} right after.
    zorv::listactions::setPathChooser([&](QWidget*, const QString&, const QString& suggestion, const QString&) {
        suggested.append(suggestion);
        return path(u"模板"_s); // the suffix is added
    });
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Template);
    zorv::listactions::setPathChooser({});
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(suggested.size(), 1);
    QVERIFY2(suggested.first().endsWith(u"/名册模板.xlsx"_s), qPrintable(suggested.first()));

    // Reading 模板.xlsx succeeds, which shows the suffix was added to the chosen path.
    const zorv::residence::Roster blank = zorv::residence::readRoster(path(u"模板.xlsx"_s));
    // Thirteen columns, 入住日期 among them, which Header lacks.
    const QStringList every{u"学号"_s,     u"姓名"_s,     u"性别"_s,     u"年制"_s,     u"年度"_s,
                            u"班级"_s,     u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s,
                            u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};
    QCOMPARE(blank.header, every);
    QVERIFY(blank.rows.isEmpty());

    const QMap<QString, QString> filled{{u"学号"_s, u"2026700"_s},
                                        {u"姓名"_s, u"孙八"_s},
                                        {u"性别"_s, u"男"_s},
                                        {u"年制"_s, u"3"_s},
                                        {u"年度"_s, u"2025"_s},
                                        {u"班级"_s, u"三班"_s},
                                        {u"所属学院"_s, u"理学院"_s},
                                        {u"联系电话"_s, u"13800000000"_s},
                                        {u"入住日期"_s, u"2026-08-30"_s},
                                        {u"栋号"_s, u"1"_s},
                                        {u"房间号码"_s, u"101"_s},
                                        {u"床位号码"_s, u"3"_s},
                                        {u"住宿费用"_s, u"760"_s}};
    QStringList line;
    for (const QString& column : blank.header)
        line.append(filled.value(column));
    QVERIFY(writeXlsx(path(u"filled.xlsx"_s), blank.header, {line}));
    // Every typed value differs from the file's, so the stored row shows which source wins.
    setTexts(*m_form, {{Id::Length, u"4"_s},
                       {Id::Year, u"2026"_s},
                       {Id::Class, u"一班"_s},
                       {Id::College, u"文学院"_s},
                       {Id::Phone, u"110"_s},
                       {Id::Fee, u"900"_s}});
    QVERIFY(m_form->loadRoster(path(u"filled.xlsx"_s)));
    QCOMPARE(results(), QStringList{Accepted});
    click(*m_form, Id::Import);
    QCOMPARE(answerer.texts(), QStringList());
    const QStringList stored = dbCells(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2026700"_s}}, every);
    // Every stored column equals the file's value, the date included.
    QCOMPARE(stored, line);
}

// On a 1024×768 screen the form is 860×560 at most: every control shows, none on
// another, and the list takes what is left.
void TestPiliangRuzhu::fitsTheShorterWindow() {
    m_form->resize(860, 560);
    // Lets the resize and its layout take effect before the checks.
    QTest::qWait(0);
    QCOMPARE(overlappingControls(*m_form), QStringList());
    for (const QWidget* control : m_form->findChildren<QWidget*>()) {
        // Each visible, named child that is not a window must lie wholly inside the form, measured
        // in form coordinates.
        if (!control->isVisible() || control->objectName().isEmpty() || control->isWindow())
            continue;
        const QRect area(control->mapTo(m_form, QPoint(0, 0)), control->size());
        QVERIFY2(m_form->rect().contains(area), qPrintable(control->objectName()));
    }
    const auto* list = m_form->findChild<QWidget*>(List);
    QVERIFY2(list->height() >= 300, qPrintable(QString::number(list->height())));
}

QList<FailureCase> TestPiliangRuzhu::failureCases() {
    const auto import = [this] {
        click(*m_form, Id::Import);
        // After a failed import both rows still read Accepted, not CheckedIn.
        QCOMPARE(results(), QStringList(2, Accepted));
    };
    // The second student's writes fail after the first's: neither stays.
    return {{"first student", 1, import}, {"second student", 4, import}, {"second StudentInfo", 5, import}};
}

QTEST_MAIN(TestPiliangRuzhu)
#include "test_piliangruzhu.moc"
