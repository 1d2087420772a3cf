/*
 * Tests the water-and-power billing form. Typing a room's meter readings and clicking Bill first
 * checks the input. The form refuses readings not above the stored meter bases, a room not set up,
 * a date already billed and a missing FeeStd row. Otherwise it stores a bill in FeeList, new bases
 * in SetRoom and the excess in ExcessList. The form also lists one room's bills or excess on
 * request and prints notices for a building and date to PDF. seed gives each test room 1/108 and
 * one FeeStd row; bill sets the date, room and readings in one step, and feeRow and excessRow
 * fetch stored rows by room and date.
 */
#include "forms/fees/CShuiDlg.h"
#include "register/UtilityNotices.h"
#include "tests/forms/FormKit.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CShuiDlg::Id;

namespace {

// Object names of the bill list and the excess list on the form.
const QString Bills = QString::fromUtf16(Id::Bills);
const QString Excess = QString::fromUtf16(Id::Excess);
const QString NoRoom = u"您输入的房间号码还没有被初始化，请重新输入！"_s;
const QString WaterNotAbove = u"您现在输入的水表数字小于或者等于上次的表底数，请您正确输入！"_s;
const QString SameDate = u"今天已经对此房间计算过一次水电费，不可以重复计算！"_s;
const QString NoStandards = u"对不起，您还没有设置费用标准，请到“设置标准”中进行设置！"_s;
// Default billing date; a second bill for the same room on it is refused.
const QDate Day(2006, 3, 7);

const QStringList FeeStdColumns = {u"水费"_s, u"电费"_s, u"住宿费用"_s, u"用水标准"_s, u"用电标准"_s};

// Room 1/108 with meter bases 100 and 200; prices 2.5 and 0.6, standards 8 and 50.
void seed(zorv::Connection& db) {
    addRoom(db, u"1"_s, u"108"_s, 4);
    db.execute({u"update SetRoom set 水表底数=100, 电表底数=200"_s, {}});
    db.insert(u"FeeStd"_s, FeeStdColumns, {2.5, 0.6, 800.0, 8.0, 50.0});
}

} // namespace

class TestShui : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void checks_data();
    void checks();
    void workedExample();
    void refusals_data();
    void refusals();
    void billsFollowTheBases();
    void listsAskForTheRoom_data();
    void listsAskForTheRoom();
    void listsOfARoom();
    void valueTextWithoutBinaryNoise();
    void noticesFourToAPage();
    void noticesNeedABilledBuilding_data();
    void noticesNeedABilledBuilding();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Types a reading of room 1/108 (or another) and clicks 提交结算.
    void bill(const QString& water, const QString& power, const QDate& date = Day, const QString& room = u"108"_s);
    zorv::Row feeRow(const QDate& date = Day, const QString& room = u"108"_s);
    zorv::Row excessRow(const QDate& date = Day);

    zorv::CShuiDlg* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
    TestDatabase* m_db = nullptr;
};

// Each test gets a new form on a database seeded by seed; the connection and database are kept for
// direct statements and counts.
void TestShui::init() {
    m_form = &open<zorv::CShuiDlg>(seed);
    m_conn = &connection();
    m_db = &database();
}

void TestShui::bill(const QString& water, const QString& power, const QDate& date, const QString& room) {
    setDate(*m_form, Id::Date, date);
    setTexts(*m_form, {{Id::Building, u"1"_s}, {Id::Room, room}, {Id::Water, water}, {Id::Power, power}});
    click(*m_form, Id::Bill);
}

// The date part of the key is the yyyy-MM-dd text the bill was stored under, with building 1.
zorv::Row TestShui::feeRow(const QDate& date, const QString& room) {
    zorv::Row key = roomKey(u"1"_s, room);
    key.set(u"抄表日期"_s, date.toString(u"yyyy-MM-dd"_s));
    return dbRow(*m_conn, u"FeeList"_s, key);
}

zorv::Row TestShui::excessRow(const QDate& date) {
    zorv::Row key = roomKey(u"1"_s, u"108"_s);
    key.set(u"抄表日期"_s, date.toString(u"yyyy-MM-dd"_s));
    return dbRow(*m_conn, u"ExcessList"_s, key);
}

// Input checks in the form's order; each stops the billing before the database.
void TestShui::checks_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("water");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("message"); // empty: billed

    const QString waterRange = u"请在水表数处输入一个0－99999之间一个合理的数字！"_s;
    const QString powerRange = u"请在电表数处输入一个0－99999之间一个合理的数字！"_s;
    // The form checks building, room, water range and then power range, and stops at the first
    // failure.
    QTest::newRow("building first") << QString() << QString() << u"0"_s << u"0"_s << u"请输入要计算水电费的栋号！"_s;
    QTest::newRow("room before readings")
        << u"1"_s << QString() << u"0"_s << u"0"_s << u"请输入要计算水电费的房间号码！"_s;
    // The readings must lie in 1 to 99999: 0 and 100000 are refused for each meter, while 99999
    // for both is billed, being above the bases 100 and 200.
    QTest::newRow("water 0") << u"1"_s << u"108"_s << u"0"_s << u"0"_s << waterRange;
    QTest::newRow("water 100000") << u"1"_s << u"108"_s << u"100000"_s << u"300"_s << waterRange;
    QTest::newRow("power 0") << u"1"_s << u"108"_s << u"110"_s << u"0"_s << powerRange;
    QTest::newRow("power 100000") << u"1"_s << u"108"_s << u"110"_s << u"100000"_s << powerRange;
    QTest::newRow("99999 both") << u"1"_s << u"108"_s << u"99999"_s << u"99999"_s << QString();
}

void TestShui::checks() {
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, water);
    QFETCH(QString, power);
    QFETCH(QString, message);

    // The date is left at the form's start value; only the four fields vary.
    setTexts(*m_form, {{Id::Building, building}, {Id::Room, room}, {Id::Water, water}, {Id::Power, power}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Bill);
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(m_db->count(u"FeeList"_s), 1);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    // Every message here uses the Question icon, and nothing is stored or listed.
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    QCOMPARE(m_db->count(u"FeeList"_s), 0);
    QCOMPARE(rowCount(*m_form, Bills), 0);
}

void TestShui::workedExample() {
    MessageBoxAnswerer answerer;
    // Water 110 − 100 = 10 tons at 2.5 gives 25 and power 300 − 200 = 100 units at 0.6 gives 60,
    // so the bill totals 85. The excess row prices 2 tons and 50 units the same way: 5 + 30 = 35.
    bill(u"110"_s, u"300"_s);
    QCOMPARE(answerer.texts(), QStringList());

    // Stored (what it holds: tests/register/test_billing).
    QCOMPARE(feeRow().text(u"费用合计"_s), u"85"_s);
    QCOMPARE(excessRow().text(u"费用合计"_s), u"35"_s);
    // The water fee with two decimals, the other numbers as value text.
    QCOMPARE(listRow(*m_form, Bills, 0), QStringList({u"1"_s, u"108"_s, u"2006-03-07"_s, u"100"_s, u"110"_s, u"25.00"_s,
                                                      u"200"_s, u"300"_s, u"60"_s, u"85"_s}));
    // The excess list is not refreshed by a billing.
    QCOMPARE(rowCount(*m_form, Excess), 0);
}

// A refusal after the input checks in its box: every table as it was, nothing listed.
// The refusals of the rule: tests/register/test_billing.
void TestShui::refusals_data() {
    QTest::addColumn<QString>("setup"); // a statement run before the billing; empty: none
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("water");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("message");

    // A reading equal to its base is refused: it must be strictly above.
    QTest::newRow("water equal to its base") << QString() << u"108"_s << u"100"_s << u"300"_s << WaterNotAbove;
    QTest::newRow("no standards row") << u"delete from FeeStd"_s << u"108"_s << u"110"_s << u"300"_s << NoStandards;
}

void TestShui::refusals() {
    QFETCH(QString, setup);
    QFETCH(QString, room);
    QFETCH(QString, water);
    QFETCH(QString, power);
    QFETCH(QString, message);

    // setup runs before the snapshot, so the refusal is compared with the state that setup leaves.
    if (!setup.isEmpty())
        m_conn->execute({setup, {}});
    const QStringList before = snapshot(*m_conn);
    MessageBoxAnswerer answerer;
    bill(water, power, Day, room);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    // Every table compares equal to its snapshot.
    QCOMPARE(snapshot(*m_conn), before);
    QCOMPARE(rowCount(*m_form, Bills), 0);
}

// Each billing stored is listed, the same date refused; the charges: tests/register/test_billing.
void TestShui::billsFollowTheBases() {
    MessageBoxAnswerer answerer;
    bill(u"110"_s, u"300"_s);
    // The same room on the same day again is refused with SameDate and not listed.
    bill(u"115"_s, u"320"_s, Day);
    bill(u"115"_s, u"320"_s, Day.addDays(1));
    QCOMPARE(answerer.texts(), QStringList{SameDate});
    QCOMPARE(m_db->count(u"FeeList"_s), 2);
    QCOMPARE(rowCount(*m_form, Bills), 2);
    // The third bill runs against the base the first one stored: 115 − 110 = 5 tons at 2.5 gives
    // 12.50.
    QCOMPARE(listRow(*m_form, Bills, 1).at(5), u"12.50"_s);
}

void TestShui::listsAskForTheRoom_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    const QString bills = id(Id::ListBills);
    const QString excess = id(Id::ListExcess);
    QTest::newRow("bills: building") << bills << QString() << QString() << u"请您输入费用列表的栋号！"_s
                                     << QMessageBox::Warning;
    QTest::newRow("bills: room") << bills << u"1"_s << QString() << u"请您输入费用列表的房间号码！"_s
                                 << QMessageBox::Warning;
    QTest::newRow("bills: none") << bills << u"1"_s << u"109"_s
                                 << u"您输入的房间号码还没有水电费结算记录，请重新输入！"_s << QMessageBox::Question;
    QTest::newRow("excess: building") << excess << QString() << QString() << u"请您输入要查询信息的栋号！"_s
                                      << QMessageBox::Question;
    QTest::newRow("excess: room") << excess << u"1"_s << QString() << u"请您输入要查询信息的房间号码！"_s
                                  << QMessageBox::Question;
    QTest::newRow("excess: none") << excess << u"1"_s << u"109"_s
                                  << u"您输入的房间号码还没有超额费用记录，请重新输入！"_s << QMessageBox::Question;
}

void TestShui::listsAskForTheRoom() {
    QFETCH(QString, button);
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    MessageBoxAnswerer answerer;
    // The billing lists its own row, so the bill list starts with one entry.
    bill(u"110"_s, u"300"_s);
    const bool bills = button == id(Id::ListBills);
    // Each list has its own building and room fields, and the button decides which pair is filled.
    setText(*m_form, id(bills ? Id::BillsBuilding : Id::ExcessBuilding), building);
    setText(*m_form, id(bills ? Id::BillsRoom : Id::ExcessRoom), room);
    click(*m_form, button);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, icon);
    // Each button empties its own list first: the bill list even of the billing's row.
    QCOMPARE(rowCount(*m_form, Bills), bills ? 0 : 1);
    QCOMPARE(rowCount(*m_form, Excess), 0);
}

void TestShui::listsOfARoom() {
    MessageBoxAnswerer answerer;
    bill(u"110"_s, u"300"_s);
    bill(u"112"_s, u"310"_s, Day.addDays(30));
    // Room 109 was never set up; this refusal is the only box in the test.
    bill(u"50"_s, u"50"_s, Day, u"109"_s); // no such room: refused
    QCOMPARE(answerer.texts(), QStringList{NoRoom});
    setTexts(*m_form, {{Id::BillsBuilding, u"1"_s}, {Id::BillsRoom, u"108"_s}});
    click(*m_form, Id::ListBills);
    QCOMPARE(rowCount(*m_form, Bills), 2);
    // Listed on request, the water fee shows as value text, 25, where the billing's own row showed
    // 25.00.
    QCOMPARE(listRow(*m_form, Bills, 0), QStringList({u"1"_s, u"108"_s, u"2006-03-07"_s, u"100"_s, u"110"_s, u"25"_s,
                                                      u"200"_s, u"300"_s, u"60"_s, u"85"_s}));
    // The second billing, thirty days later, follows the first in the list.
    QCOMPARE(listRow(*m_form, Bills, 1).at(2), u"2006-04-06"_s);

    setTexts(*m_form, {{Id::ExcessBuilding, u"1"_s}, {Id::ExcessRoom, u"108"_s}});
    click(*m_form, Id::ListExcess);
    // Of the two billings, only one excess row is listed.
    QCOMPARE(rowCount(*m_form, Excess), 1);
    QCOMPARE(listRow(*m_form, Excess, 0),
             QStringList({u"1"_s, u"108"_s, u"2006-03-07"_s, u"2"_s, u"5"_s, u"50"_s, u"30"_s, u"35"_s}));
    // Listing raises no box; the one text is the refusal of room 109.
    QCOMPARE(answerer.texts().size(), 1);
}

// Prices whose products and sums are not exact in binary (stored at full precision:
// tests/register/test_billing): the lists show the decimal amounts.
void TestShui::valueTextWithoutBinaryNoise() {
    m_conn->execute({u"update FeeStd set 水费=0.1, 电费=0.7"_s, {}});
    MessageBoxAnswerer answerer;
    // 3 tons at 0.1 and 3 units at 0.7 show as 0.30 and 2.1, with a total of 2.4, though neither
    // product is exact in binary.
    bill(u"103"_s, u"203"_s); // 3 × 0.1 and 3 × 0.7
    QCOMPARE(listRow(*m_form, Bills, 0).mid(5), QStringList({u"0.30"_s, u"200"_s, u"203"_s, u"2.1"_s, u"2.4"_s}));

    // Many small charges: a hundred bills of one ton at 0.1 summed as they come.
    double sum = 0;
    // Adding 0.1 a hundred times in double does not land exactly on 10, yet the list shows 10.
    for (int i = 0; i < 100; ++i)
        sum += 0.1;
    m_conn->execute({u"update FeeList set 费用合计=?"_s, {sum}});
    setTexts(*m_form, {{Id::BillsBuilding, u"1"_s}, {Id::BillsRoom, u"108"_s}});
    click(*m_form, Id::ListBills);
    // After listing, the water fee is value text too, so 0.30 becomes 0.3.
    QCOMPARE(listRow(*m_form, Bills, 0).mid(5), QStringList({u"0.3"_s, u"200"_s, u"203"_s, u"2.1"_s, u"10"_s}));
}

// The bill, the meter bases and the excess of one billing are stored together or not at all.
// Five rooms billed on the day, one the day after: two pages of notices for the day, and
// room 108's notice in the bill's numbers.
void TestShui::noticesFourToAPage() {
    for (const QString& room : {u"101"_s, u"102"_s, u"103"_s, u"104"_s}) {
        // Rooms 101 to 104, each with bases 100 and 200, are billed at 105 and 240 on the day.
        addRoom(*m_conn, u"1"_s, room, 4, 2);
        m_conn->execute({u"update SetRoom set 水表底数=100, 电表底数=200 where 房间号码 = ?"_s, {room}});
        bill(u"105"_s, u"240"_s, Day, room);
    }
    // Three occupants in 108, which the notice shows as × 3 人 after each standard.
    m_conn->execute({u"update NumRoom set 入住人数 = 3 where 房间号码 = '108'"_s, {}});
    bill(u"110"_s, u"300"_s);
    // This bill falls on the next day and appears in no notice for the day.
    bill(u"120"_s, u"400"_s, Day.addDays(1));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"notices.pdf"_s);
    setDate(*m_form, Id::Date, Day);
    setText(*m_form, id(Id::Building), u"1"_s);
    // Prints the notices for building 1 on the day into the PDF file.
    printToPdf(*m_form, id(Id::PrintNotices), path);

    const QString info = pdfTool(u"pdfinfo"_s, {path});
    // Five notices at four to a page make two A4 pages.
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+2\\n"_s)), qPrintable(info));
    QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
    // The second page holds the fifth room alone: 108, in the bill list's numbers.
    const QString last = pdfTool(u"pdftotext"_s, {u"-f"_s, u"2"_s, u"-layout"_s, path, u"-"_s});
    for (const QString& expected :
         {u"水电费通知单"_s, u"1栋 108"_s, u"2006-03-07"_s, u"100 / 110"_s, u"200 / 300"_s, u"8 吨/人 × 3 人"_s,
          u"50 度/人 × 3 人"_s, u"2 / 50"_s, u"2.5 / 0.6"_s, u"25.00 元"_s, u"60 元"_s, u"5 / 30"_s, u"85 元"_s})
        QVERIFY2(last.contains(expected), qPrintable(expected + u" in "_s + last));
    QVERIFY2(!last.contains(u"1栋 101"_s), qPrintable(last));
    // Across the whole document, 101 to 104 and 108 appear once each; 108's next-day bill does not
    // appear.
    QCOMPARE(pdfTool(u"pdftotext"_s, {path, u"-"_s}).count(u"水电费通知单"_s), 5);
}

void TestShui::noticesNeedABilledBuilding_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("message");
    QTest::newRow("no building") << QString() << zorv::fees::NoticeBuildingText;
    QTest::newRow("no bill that day") << u"1"_s << zorv::fees::NoBillsText.arg(u"1"_s, u"2006-03-08"_s);
}

void TestShui::noticesNeedABilledBuilding() {
    QFETCH(QString, building);
    QFETCH(QString, message);
    bill(u"110"_s, u"300"_s);
    MessageBoxAnswerer answerer;
    // The date is the day after the only billing, so the building has no bill on it.
    setDate(*m_form, Id::Date, Day.addDays(1));
    setText(*m_form, id(Id::Building), building);
    click(*m_form, Id::PrintNotices);
    QCOMPARE(answerer.texts(), QStringList{message});
}

QList<FailureCase> TestShui::failureCases() {
    // One case per table the billing writes, each running a valid billing after which the bill
    // list must stay empty.
    const auto billing = [this] {
        bill(u"110"_s, u"300"_s);
        QCOMPARE(rowCount(*m_form, Bills), 0);
    };
    return {{"FeeList", 1, billing}, {"SetRoom", 2, billing}, {"ExcessList", 3, billing}};
}

QTEST_MAIN(TestShui)
#include "test_shui.moc"
