// The billing's rules: what refuses a reading, what a bill charges and stores, and when
// an excess is charged.

#include "data/Recordset.h"
#include "register/Billing.h"
#include "tests/register/RuleKit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace registertest;
using zorv::RefusalKind;

namespace {

// Checks the water and power billing against a fresh database in each test. Each test bills a
// reading through bill, which runs zorv::fees::bill in one transaction, then reads back FeeList,
// ExcessList and the SetRoom bases. Refused cases also compare a snapshot of every table, taken
// before the bill, with one taken after it. The message texts below are compared whole, so they
// must match the billing's own texts character for character.
const QString NoMeters = u"您输入的房间号码还没有被初始化，请重新输入！"_s;
const QString WaterNotAbove = u"您现在输入的水表数字小于或者等于上次的表底数，请您正确输入！"_s;
const QString PowerNotAbove = u"您现在输入的电表数字小于或者等于上次的表底数，请您正确输入！"_s;
const QString SameDate = u"今天已经对此房间计算过一次水电费，不可以重复计算！"_s;
const QString NoStandards = u"对不起，您还没有设置费用标准，请到“设置标准”中进行设置！"_s;
// The default reading date. A second bill of the same room on this date is refused with SameDate.
const QString Day = u"2006-03-07"_s;

// Every insert into FeeStd lists its values in this column order: the water and power prices, the
// stay fee, then the water and power standards.
const QStringList FeeStdColumns = {u"水费"_s, u"电费"_s, u"住宿费用"_s, u"用水标准"_s, u"用电标准"_s};

// Builds a reading of room 1/108 by default. The water and power values are meter figures, not
// uses, so the use is the figure minus the room's base.
zorv::fees::Reading reading(double water, double power, const QString& date = Day, const QString& room = u"108"_s) {
    return {.building = u"1"_s, .room = room, .date = date, .water = water, .power = power};
}

} // namespace

// Room 1/108 with meter bases 100 and 200; prices 2.5 and 0.6, standards 8 and 50.
class TestBilling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Dropping the database after each test lets init build a new one, so no bill or base carries
    // over from one test to the next.
    void cleanup() { m_db.reset(); }

    void workedExample();
    void excess_data();
    void excess();
    void refusals_data();
    void refusals();
    void billsFollowTheBases();
    void chargesAtTheFirstStandardsRow();
    void storedAtFullPrecision();
    void apostrophesAreText();

private:
    // Returns the refusal, or none when the bill was committed. The bill is copied into charged
    // only when the billing returns without refusing.
    std::optional<zorv::Refusal> bill(const zorv::fees::Reading& read, zorv::fees::Bill* charged = nullptr);
    zorv::Row feeRow(const QString& date = Day);
    QStringList excessCells(const QString& date = Day);
    zorv::Connection& db() { return m_db->connection(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TestBilling::init() {
    m_db = std::make_unique<TestDatabase>();
    addRoom(db(), u"1"_s, u"108"_s, 4);
    db().execute({u"update SetRoom set 水表底数=100, 电表底数=200"_s, {}});
    // The only standards row: 2.5 a ton of water and 0.6 a kWh of power, stay fee 800, standards
    // of 8 t and 50 kWh.
    db().insert(u"FeeStd"_s, FeeStdColumns, {2.5, 0.6, 800.0, 8.0, 50.0});
}

std::optional<zorv::Refusal> TestBilling::bill(const zorv::fees::Reading& read, zorv::fees::Bill* charged) {
    return attempt(db(), [&] {
        const zorv::fees::Bill made = zorv::fees::bill(db(), read);
        // The copy is made inside the transaction, so a refusal leaves charged as it was.
        if (charged)
            *charged = made;
    });
}

zorv::Row TestBilling::feeRow(const QString& date) {
    zorv::Row key = roomKey(u"1"_s, u"108"_s);
    key.set(u"抄表日期"_s, date);
    return dbRow(db(), u"FeeList"_s, key);
}

// 水超额吨数, 超额水费, 电超额度数, 超额电费 and 费用合计 of the excess row; empty when none.
QStringList TestBilling::excessCells(const QString& date) {
    zorv::Row key = roomKey(u"1"_s, u"108"_s);
    key.set(u"抄表日期"_s, date);
    return dbCells(db(), u"ExcessList"_s, key,
                   {u"水超额吨数"_s, u"超额水费"_s, u"电超额度数"_s, u"超额电费"_s, u"费用合计"_s});
}

void TestBilling::workedExample() {
    zorv::fees::Bill charged;
    // The uses are 110 − 100 = 10 t and 300 − 200 = 100 kWh. The fees are 10 × 2.5 = 25 and 100 ×
    // 0.6 = 60, for a total of 85.
    QVERIFY(!bill(reading(110, 300), &charged));
    QCOMPARE(QList<double>({charged.waterBase, charged.powerBase, charged.waterFee, charged.powerFee, charged.total}),
             QList<double>({100, 200, 25, 60, 85}));

    const zorv::Row fee = feeRow();
    QStringList stored;
    for (const QString& column : {u"水表底数"_s, u"水表现数"_s, u"水费"_s, u"电表底数"_s, u"电表现数"_s, u"电费"_s,
                                  u"费用合计"_s, u"用水总吨数"_s, u"用电总度数"_s})
        stored.append(fee.text(column));
    QCOMPARE(stored,
             QStringList({u"100"_s, u"110"_s, u"25"_s, u"200"_s, u"300"_s, u"60"_s, u"85"_s, u"10"_s, u"100"_s}));
    // The excess over the standards: 10 − 8 = 2 t costs 5, and 100 − 50 = 50 kWh costs 30,
    // together 35.
    QCOMPARE(excessCells(), QStringList({u"2"_s, u"5"_s, u"50"_s, u"30"_s, u"35"_s}));
    // A passed bill moves the room's bases to the new figures, so the next bill charges from them.
    QCOMPARE(dbValue(db(), u"SetRoom"_s, roomKey(u"1"_s, u"108"_s), u"水表底数"_s), u"110"_s);
    QCOMPARE(dbValue(db(), u"SetRoom"_s, roomKey(u"1"_s, u"108"_s), u"电表底数"_s), u"300"_s);
}

// Uses at or below their standards (8 t, 50 kWh): an excess row only when one exceeds.
void TestBilling::excess_data() {
    QTest::addColumn<double>("water");
    QTest::addColumn<double>("power");
    QTest::addColumn<QStringList>("excess"); // 水超额吨数, 超额水费, 电超额度数, 超额电费, 费用合计; empty: no row

    // 108 and 250 use exactly 8 t and 50 kWh, so reaching a standard is not an excess. 251 is 1
    // kWh over, which costs 0.6.
    QTest::newRow("both at the standard") << 108.0 << 250.0 << QStringList();
    QTest::newRow("both below") << 101.0 << 201.0 << QStringList();
    QTest::newRow("water at, power above")
        << 108.0 << 251.0 << QStringList({u"0"_s, u"0"_s, u"1"_s, u"0.6"_s, u"0.6"_s});
    QTest::newRow("water above, power at")
        << 109.0 << 250.0 << QStringList({u"1"_s, u"2.5"_s, u"0"_s, u"0"_s, u"2.5"_s});
}

void TestBilling::excess() {
    QFETCH(double, water);
    QFETCH(double, power);
    QFETCH(QStringList, excess);

    QVERIFY(!bill(reading(water, power)));
    QCOMPARE(m_db->count(u"FeeList"_s), 1);
    // Every passed bill adds one FeeList row. ExcessList gets a row only when either use exceeds
    // its standard.
    QCOMPARE(m_db->count(u"ExcessList"_s), excess.isEmpty() ? 0 : 1);
    QCOMPARE(excessCells(), excess);
}

// Each refusal leaves every table as it was.
void TestBilling::refusals_data() {
    QTest::addColumn<QString>("setup"); // a statement run before the billing; empty: none
    QTest::addColumn<QString>("room");
    QTest::addColumn<double>("water");
    QTest::addColumn<double>("power");
    QTest::addColumn<QString>("message");

    // Room 109 was never added. NoMeters still comes although the deleted FeeStd row would also
    // refuse, so the meters are checked before the standards.
    QTest::newRow("no SetRoom row, before the missing standards")
        << u"delete from FeeStd"_s << u"109"_s << 110.0 << 300.0 << NoMeters;
    QTest::newRow("water equal to its base") << QString() << u"108"_s << 100.0 << 300.0 << WaterNotAbove;
    // Both figures are below their bases and the water message wins, so water is checked before
    // power.
    QTest::newRow("water below its base, before power") << QString() << u"108"_s << 99.0 << 199.0 << WaterNotAbove;
    QTest::newRow("power equal to its base") << QString() << u"108"_s << 110.0 << 200.0 << PowerNotAbove;
    // A FeeList row with the same room and date is enough to refuse, even with its other columns
    // empty.
    QTest::newRow("billed on that date")
        << u"insert into FeeList (栋号, 房间号码, 抄表日期) values ('1', '108', '2006-03-07')"_s << u"108"_s << 110.0
        << 300.0 << SameDate;
    QTest::newRow("no standards row") << u"delete from FeeStd"_s << u"108"_s << 110.0 << 300.0 << NoStandards;
    QTest::newRow("standards never set")
        << u"update FeeStd set 用水标准=NULL, 用电标准=NULL"_s << u"108"_s << 110.0 << 300.0
        << u"费用标准中的用水标准、用电标准还没有设置，不能计算水电费，请先到“设置标准”中设置！"_s;
    QTest::newRow("a price never set") << u"update FeeStd set 电费=NULL"_s << u"108"_s << 110.0 << 300.0
                                       << u"费用标准中的电费还没有设置，不能计算水电费，请先到“设置标准”中设置！"_s;
}

void TestBilling::refusals() {
    QFETCH(QString, setup);
    QFETCH(QString, room);
    QFETCH(double, water);
    QFETCH(double, power);
    QFETCH(QString, message);

    if (!setup.isEmpty())
        db().execute({setup, {}});
    // Taken after the setup, so the refused bill must leave the tables exactly like this.
    const QStringList before = snapshot(db());
    checkRefusal(bill(reading(water, power, Day, room)), message, RefusalKind::Refusal);
    QCOMPARE(snapshot(db()), before);
}

// The next reading is charged from the last one; another date of the same room is billed.
void TestBilling::billsFollowTheBases() {
    const QString next = u"2006-03-08"_s;
    QVERIFY(!bill(reading(110, 300)));
    // Same room and date as the bill just made, so it is refused and the first bill stays.
    QCOMPARE(bill(reading(115, 320))->text, SameDate);
    QVERIFY(!bill(reading(115, 320, next)));
    const zorv::Row second = feeRow(next);
    QCOMPARE(second.text(u"水表底数"_s), u"110"_s);
    // Charged from the bases the first bill left: 5 t × 2.5 = 12.5 and 20 kWh × 0.6 = 12. Both
    // uses are under the standards, so ExcessList keeps only the first bill's row.
    QCOMPARE(second.text(u"水费"_s), u"12.5"_s);
    QCOMPARE(second.text(u"电表底数"_s), u"300"_s);
    QCOMPARE(second.text(u"电费"_s), u"12"_s);
    QCOMPARE(m_db->count(u"FeeList"_s), 2);
    QCOMPARE(m_db->count(u"ExcessList"_s), 1);
}

// The standards form edits the first FeeStd row; billing charges with the same row.
void TestBilling::chargesAtTheFirstStandardsRow() {
    // A second row with other prices and standards. The totals 85 and 35 come only from the first
    // row's figures.
    db().insert(u"FeeStd"_s, FeeStdColumns, {10.0, 10.0, 10.0, 1.0, 1.0});
    QVERIFY(!bill(reading(110, 300)));
    QCOMPARE(feeRow().text(u"费用合计"_s), u"85"_s);
    QCOMPARE(excessCells().last(), u"35"_s);
}

// Prices whose products and sums are not exact in binary: stored at full precision.
void TestBilling::storedAtFullPrecision() {
    db().execute({u"update FeeStd set 水费=0.1, 电费=0.7"_s, {}});
    QVERIFY(!bill(reading(103, 203))); // 3 × 0.1 and 3 × 0.7
    zorv::Recordset stored(db(), zorv::Query::table(u"FeeList"_s));
    // Compared as doubles with 3 × 0.1 itself rather than 0.3, so a fee rounded to decimals would
    // fail.
    QCOMPARE(stored.collect(u"水费"_s).toDouble(), 3 * 0.1);
    QCOMPARE(stored.collect(u"费用合计"_s).toDouble(), 3 * 0.7 + 3 * 0.1);
    QVERIFY(3 * 0.1 != 0.3); // the stored fee is not the decimal one
}

void TestBilling::apostrophesAreText() {
    addRoom(db(), u"O'Neil"_s, u"1' OR '1'='1"_s, 2);
    // The building and room texts hold quotes yet must match only their own SetRoom row. The bill
    // moves that room's water base to 60 and leaves 1/108 at 100.
    QVERIFY(!bill({.building = u"O'Neil"_s, .room = u"1' OR '1'='1"_s, .date = Day, .water = 60, .power = 90}));
    QCOMPARE(dbValue(db(), u"SetRoom"_s, roomKey(u"O'Neil"_s, u"1' OR '1'='1"_s), u"水表底数"_s), u"60"_s);
    // The other room keeps its bases.
    QCOMPARE(dbValue(db(), u"SetRoom"_s, roomKey(u"1"_s, u"108"_s), u"水表底数"_s), u"100"_s);
}

QTEST_GUILESS_MAIN(TestBilling)
#include "test_billing.moc"
