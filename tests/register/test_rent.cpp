// Rent: settling a resident's year, the receipt's amount in capital numerals, who has
// not paid, and what the register check says of settlements.

#include "data/Amount.h"
#include "data/Recordset.h"
#include "register/CheckOut.h"
#include "register/RegisterCheck.h"
#include "register/Rent.h"
#include "tests/register/RuleKit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace registertest;
using zorv::RefusalKind;

// Room 1/101 with 张三 (2004001) and 李四 (2004002), room 2/201 with 王五 (2004003);
// each pays 880 but 王五, whose fee is 1200.5.
class TestRent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rooms 1/101 and 2/201 with three residents. 王五's fee is raised to 1200.5 so that fee checks
    // can tell his settlement from the others' 880.
    void init();
    void cleanup() { m_db.reset(); }

    void academicYears_data();
    void academicYears();
    void settlement_data();
    void settlement();
    void settlementStoresTheFeeAndClerk();
    void settlementsNewestFirst();
    void checkedOutKeepsTheSettlement();
    void capitalNumerals_data();
    void capitalNumerals();
    void outstanding_data();
    void outstanding();
    void checkFindsOnlyStudentsNeverResident();

private:
    // Settles with the clerk name "clerk"; an empty result means settled.
    std::optional<zorv::Refusal> settle(const QString& no, const QString& name, QDate date);
    // Reads one column of every record the query returns, each cell through Amount::text, which
    // gives "880" and "1200.5" for the fees here.
    QStringList column(const zorv::Query& query, const QString& column);
    zorv::Connection& db() { return m_db->connection(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TestRent::init() {
    m_db = std::make_unique<TestDatabase>();
    addRoom(db(), u"1"_s, u"101"_s, 4, 2);
    addRoom(db(), u"2"_s, u"201"_s, 4, 1);
    addResident(db(), u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s);
    addResident(db(), u"2004002"_s, u"李四"_s, u"1"_s, u"101"_s, u"2"_s);
    addResident(db(), u"2004003"_s, u"王五"_s, u"2"_s, u"201"_s, u"1"_s);
    db().execute({u"update StudentInfo set 住宿费用 = 1200.5 where 学号 = '2004003'"_s, {}});
}

std::optional<zorv::Refusal> TestRent::settle(const QString& no, const QString& name, QDate date) {
    return attempt(db(), [&] { zorv::rent::settle(db(), no, name, date, u"clerk"_s); });
}

QStringList TestRent::column(const zorv::Query& query, const QString& name) {
    QStringList out;
    // Walks the recordset from its first record until eof, advancing with moveNext.
    for (zorv::Recordset rs(db(), query); !rs.eof(); rs.moveNext())
        out.append(zorv::Amount::text(rs.collect(name)));
    return out;
}

void TestRent::academicYears_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    // The year runs 1 September to 31 August and is named by both calendar years. 2025-08-31 falls
    // in 2024-2025, and the next day begins 2025-2026.
    QTest::newRow("31 August ends the year") << QDate(2025, 8, 31) << u"2024-2025"_s;
    QTest::newRow("1 September begins one") << QDate(2025, 9, 1) << u"2025-2026"_s;
    // January still belongs to the year begun the previous September.
    QTest::newRow("new year's day") << QDate(2026, 1, 1) << u"2025-2026"_s;
    QTest::newRow("31 December") << QDate(2025, 12, 31) << u"2025-2026"_s;
}

void TestRent::academicYears() {
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QCOMPARE(zorv::rent::academicYear(date), year);
    // Whatever academicYear produces must pass its own format check.
    QVERIFY(zorv::rent::isAcademicYear(year));
    // Rejected: a year followed by itself, a slash, two-digit years, a five-digit end year, and
    // the empty text.
    for (const QString& bad : {u"2025-2025"_s, u"2025/2026"_s, u"25-26"_s, u"2025-20266"_s, u""_s})
        QVERIFY2(!zorv::rent::isAcademicYear(bad), qPrintable(bad));
}

// Each case settles the rows of `before` first (student, name, date), then the last.
void TestRent::settlement_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("refusal"); // empty: settled
    QTest::addColumn<int>("kind");

    // The kind travels as an int column. Accepted cases carry Refusal only to fill it, and
    // settlement never reads it for them.
    const int refusal = int(RefusalKind::Refusal);
    const QString unknown = zorv::rent::UnknownStudentText;
    QTest::newRow("a resident") << QStringList() << u"2004001"_s << u"张三"_s << QDate(2025, 9, 10) << QString()
                                << refusal;
    // A null number has its own text. A wrong or missing name is refused like an unknown student.
    QTest::newRow("no number") << QStringList() << QString() << u"张三"_s << QDate(2025, 9, 10)
                               << zorv::rent::NoStudentText << refusal;
    QTest::newRow("unknown student") << QStringList() << u"2009999"_s << u"张三"_s << QDate(2025, 9, 10) << unknown
                                     << refusal;
    QTest::newRow("name mismatch") << QStringList() << u"2004001"_s << u"李四"_s << QDate(2025, 9, 10) << unknown
                                   << refusal;
    QTest::newRow("name missing") << QStringList() << u"2004001"_s << QString() << QDate(2025, 9, 10) << unknown
                                  << refusal;
    // A second settlement in one year, even on that year's last day, is a Warning naming the year.
    QTest::newRow("twice in one year")
        << QStringList{u"2004001"_s, u"张三"_s, u"2025-09-10"_s} << u"2004001"_s << u"张三"_s << QDate(2026, 8, 31)
        << u"该学生2025-2026学年的房租已经结算过了！"_s << int(RefusalKind::Warning);
    // 2025-08-31 is in 2024-2025 and 2025-09-01 in 2025-2026, so two settlements a day apart both
    // go through.
    QTest::newRow("31 August, then 1 September")
        << QStringList{u"2004001"_s, u"张三"_s, u"2025-08-31"_s} << u"2004001"_s << u"张三"_s << QDate(2025, 9, 1)
        << QString() << refusal;
    // The once-a-year rule is per student.
    QTest::newRow("another student the same year")
        << QStringList{u"2004001"_s, u"张三"_s, u"2025-09-10"_s} << u"2004002"_s << u"李四"_s << QDate(2025, 9, 10)
        << QString() << refusal;
}

void TestRent::settlement() {
    QFETCH(QStringList, before);
    QFETCH(QString, student);
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(QString, refusal);
    QFETCH(int, kind);

    // before holds triples; i + 2 < size skips any incomplete tail. Each earlier settlement must
    // succeed.
    for (qsizetype i = 0; i + 2 < before.size(); i += 3)
        QVERIFY(!settle(before.at(i), before.at(i + 1), QDate::fromString(before.at(i + 2), Qt::ISODate)));
    // Taken after the earlier settlements, so a refusal is judged on the last call alone.
    const QStringList stored = snapshot(db());
    const std::optional<zorv::Refusal> refused = settle(student, name, date);
    if (refusal.isEmpty()) {
        QVERIFY(!refused);
        // One row per earlier triple plus this one, e.g. 2 for "another student the same year".
        QCOMPARE(m_db->count(u"RentList"_s), qint64(before.size() / 3 + 1));
        // Found by number and the year derived from the date; the date is stored in ISO form.
        QCOMPARE(dbValue(db(), u"RentList"_s, {{u"学号"_s, student}, {u"学年"_s, zorv::rent::academicYear(date)}},
                         u"日期"_s),
                 date.toString(Qt::ISODate));
    } else {
        checkRefusal(refused, refusal, RefusalKind(kind));
        // A refused settlement writes nothing.
        QCOMPARE(snapshot(db()), stored);
    }
}

void TestRent::settlementStoresTheFeeAndClerk() {
    QVERIFY(!settle(u"2004003"_s, u"王五"_s, QDate(2025, 10, 1)));
    // The rent is copied from the resident's StudentInfo fee (1200.5 here), next to the derived
    // year and the clerk passed in.
    QCOMPARE(dbCells(db(), u"RentList"_s, {{u"学号"_s, u"2004003"_s}},
                     {u"姓名"_s, u"日期"_s, u"学年"_s, u"房租"_s, u"经办人"_s}),
             QStringList({u"王五"_s, u"2025-10-01"_s, u"2025-2026"_s, u"1200.5"_s, u"clerk"_s}));
    std::optional<zorv::rent::Settlement> found;
    QVERIFY(!attempt(db(), [&] { found = zorv::rent::settlementOn(db(), u"2004003"_s, u"2025-10-01"_s); }));
    QVERIFY(found);
    // For this settlement on 2025-10-01 the receipt number is 2025 and the student number joined
    // by a hyphen.
    QCOMPARE(zorv::rent::receiptNumber(*found), u"2025-2004003"_s);
    QCOMPARE(found->rent, 1200.5);
    // Matching is on the exact date. One day later finds nothing, and that is no refusal.
    QVERIFY(!attempt(db(), [&] { found = zorv::rent::settlementOn(db(), u"2004003"_s, u"2025-10-02"_s); }));
    QVERIFY(!found);
}

void TestRent::settlementsNewestFirst() {
    // Three dates in three academic years (2023-2024, 2025-2026, 2024-2025), given out of order,
    // so all three settle.
    for (const QDate& date : {QDate(2023, 9, 2), QDate(2026, 3, 1), QDate(2025, 6, 2)})
        QVERIFY(!settle(u"2004001"_s, u"张三"_s, date));
    // Another student's settlement must not appear in 张三's list.
    QVERIFY(!settle(u"2004002"_s, u"李四"_s, QDate(2026, 5, 1)));
    QCOMPARE(column(zorv::rent::settlementsOf(u"2004001"_s), u"日期"_s),
             QStringList({u"2026-03-01"_s, u"2025-06-02"_s, u"2023-09-02"_s}));
}

// A resident who leaves after paying keeps the settlement, and the check says nothing of it.
void TestRent::checkedOutKeepsTheSettlement() {
    QVERIFY(!settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10)));
    const zorv::Row leaving{
        {u"学号"_s, u"2004001"_s}, {u"姓名"_s, u"张三"_s}, {u"迁出日期"_s, u"2026-01-10"_s}, {u"迁出原因"_s, u"毕业"_s}};
    // Checked out with a kept record, so StudentQian has a row for him.
    QVERIFY(!attempt(db(), [&] { zorv::checkout::checkOut(db(), leaving, true); }));
    // Three residents less the one who left.
    QCOMPARE(m_db->count(u"StudentInfo"_s), qint64(2));
    QCOMPARE(dbValue(db(), u"RentList"_s, {{u"学号"_s, u"2004001"_s}}, u"学年"_s), u"2025-2026"_s);
    // An empty list means the register check found no breach.
    QVERIFY(zorv::registerBreaches(db()).isEmpty());
    // Gone, the student is not one of those who have not paid.
    QCOMPARE(column(zorv::rent::outstanding(u"2025-2026"_s, QString()), u"学号"_s),
             QStringList({u"2004002"_s, u"2004003"_s}));
}

void TestRent::capitalNumerals_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("capital");
    QTest::newRow("0") << 0.0 << u"零元整"_s;
    // With no yuan part nothing is written for it, and 整 appears only when there are no jiao or
    // fen.
    QTest::newRow("0.05") << 0.05 << u"伍分"_s;
    QTest::newRow("0.5") << 0.5 << u"伍角"_s;
    QTest::newRow("10") << 10.0 << u"壹拾元整"_s;
    // For 100.5 the empty tens and units give a single 零 before the jiao.
    QTest::newRow("100.5") << 100.5 << u"壹佰元零伍角"_s;
    // For 1004 the empty hundreds and tens collapse into one 零.
    QTest::newRow("1004") << 1004.0 << u"壹仟零肆元整"_s;
    // A missing jiao between yuan and fen gives 零 before the fen.
    QTest::newRow("1.05") << 1.05 << u"壹元零伍分"_s;
    // 10000.10 writes 万 with no empty digits after it, then 零 before 壹角. The zero fen are dropped.
    QTest::newRow("10,000.10") << 10000.10 << u"壹万元零壹角"_s;
    QTest::newRow("1,234,567.89") << 1234567.89 << u"壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"_s;
    // The empty 万 group and digits between 亿 and the units become one 零, and no 万 is written.
    QTest::newRow("100,000,001") << 100000001.0 << u"壹亿零壹元整"_s;
    // 10050: the empty thousands and hundreds give one 零; the empty units after 伍拾 give none.
    QTest::newRow("10,050") << 10050.0 << u"壹万零伍拾元整"_s;
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet it must read as 叁角 with no stray fen.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u"叁角"_s;
    QTest::newRow("half a fen rounds up") << 880.005 << u"捌佰捌拾元零壹分"_s;
    // A negative amount is its absolute value with 负 in front.
    QTest::newRow("negative") << -880.0 << u"负捌佰捌拾元整"_s;
}

void TestRent::capitalNumerals() {
    QFETCH(double, amount);
    QFETCH(QString, capital);
    QCOMPARE(zorv::Amount::capital(amount), capital);
}

// Settled: 张三 this year, 李四 last year. Columns: 学号 of those listed, then the fees.
void TestRent::outstanding_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QStringList>("fees");
    // 张三 paid this year, so 李四 and 王五 are listed by number with their StudentInfo fees. A null
    // building means every building.
    QTest::newRow("this year") << u"2025-2026"_s << QString() << QStringList{u"2004002"_s, u"2004003"_s}
                               << QStringList{u"880"_s, u"1200.5"_s};
    // Building 1 narrows the list to room 101, where only 李四 has not paid.
    QTest::newRow("this year, building 1") << u"2025-2026"_s << u"1"_s << QStringList{u"2004002"_s}
                                           << QStringList{u"880"_s};
    QTest::newRow("last year") << u"2024-2025"_s << QString() << QStringList{u"2004001"_s, u"2004003"_s}
                               << QStringList{u"880"_s, u"1200.5"_s};
    QTest::newRow("a year nobody paid") << u"2030-2031"_s << u"2"_s << QStringList{u"2004003"_s}
                                        << QStringList{u"1200.5"_s};
    // A building with nobody in it gives an empty list, not an error.
    QTest::newRow("a building without residents") << u"2025-2026"_s << u"9"_s << QStringList() << QStringList();
}

void TestRent::outstanding() {
    QFETCH(QString, year);
    QFETCH(QString, building);
    QFETCH(QStringList, students);
    QFETCH(QStringList, fees);
    // 张三's 2025-09-10 falls in 2025-2026, and 李四's 2025-06-10 in 2024-2025.
    QVERIFY(!settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10)));
    QVERIFY(!settle(u"2004002"_s, u"李四"_s, QDate(2025, 6, 10)));
    QCOMPARE(column(zorv::rent::outstanding(year, building), u"学号"_s), students);
    // The same query is run again to read the fee column.
    QCOMPARE(column(zorv::rent::outstanding(year, building), u"住宿费用"_s), fees);
}

void TestRent::checkFindsOnlyStudentsNeverResident() {
    QVERIFY(!settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10)));
    // 赵六 has a StudentQian record, so his settlement counts as a former resident's. 2009999
    // appears in neither table and is the only breach.
    db().insert(u"StudentQian"_s, {u"学号"_s, u"姓名"_s}, {u"2003001"_s, u"赵六"_s});
    db().insert(u"RentList"_s, {u"学号"_s, u"姓名"_s, u"学年"_s, u"房租"_s},
                {u"2003001"_s, u"赵六"_s, u"2023-2024"_s, 880.0});
    db().insert(u"RentList"_s, {u"学号"_s, u"姓名"_s, u"学年"_s, u"房租"_s},
                {u"2009999"_s, u"无名"_s, u"2024-2025"_s, 880.0});
    QCOMPARE(zorv::registerBreaches(db()),
             QStringList{u"rent settlement of 2009999 for 2024-2025: the student was never a resident"_s});
}

QTEST_GUILESS_MAIN(TestRent)
#include "test_rent.moc"
