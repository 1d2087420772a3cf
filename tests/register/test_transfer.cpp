// The transfer's rules: what refuses a move, in which order and with which kind, and what
// a move stores.

#include "register/Transfer.h"
#include "tests/register/RuleKit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace registertest;
using zorv::RefusalKind;

namespace {

// Expected messages are compared as whole texts by checkRefusal.
const QString NoStudent = u"您输入的学号不存在，请重新输入！"_s;
const QString Mismatch = u"您输入的学号和姓名不匹配，请查证后再重新输入！"_s;
const QString WomenOnly = u"该房间为女生宿舍，不能安排男生入住！"_s;
const QString MovedToday = u"您要调换的学生今天已经调换过一次，不可以重复操作！"_s;

// A move as the form reads it, dated 2005-09-01 unless told.
zorv::Row move(const QString& studentNo, const QString& name, const QString& building, const QString& room,
               const QString& bed, const QString& date = u"2005-09-01"_s) {
    // The keys are the form's column names; the bed stays text, so named beds such as 靠门 can be
    // passed.
    return {{u"学号"_s, studentNo},  {u"姓名"_s, name},     {u"调换日期"_s, date},
            {u"现栋号"_s, building}, {u"现房间号"_s, room}, {u"现床位号"_s, bed}};
}

} // namespace

// Room 1/108 (capacity 2) holds 张三 in bed 1 and 李四 in bed 2; 1/109 (capacity 4) and
// 2/201 (capacity 1) are empty; 1/111 counts 3 residents for 2 beds; 3/301 (two beds)
// and 3/302 (one, taken) are women's rooms; 赵六, of gender "w", lives in 2/202.
class TestTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds a fresh database for every test function, and cleanup() drops it, so no test sees
    // another's moves.
    void init();
    void cleanup() { m_db.reset(); }

    void refusals_data();
    void refusals();
    void movesToAnotherRoom();
    void acceptedMoves_data();
    void acceptedMoves();
    void oncePerDate();
    void moveWithinOneRoom();
    void hostileTextIsPlainValues();

private:
    // Empty when the move was accepted, otherwise the refusal that `attempt` caught from
    // zorv::transfer.
    std::optional<zorv::Refusal> transfer(const zorv::Row& row);
    // 入住人数 and 空缺人数 of a room.
    QStringList counts(const QString& building, const QString& room);
    zorv::Connection& db() { return m_db->connection(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TestTransfer::init() {
    m_db = std::make_unique<TestDatabase>();
    // The fourth argument is the capacity and the fifth the stored resident count, which is set
    // apart from the residents added: 1/111 gets count 3 with no resident rows.
    addRoom(db(), u"1"_s, u"108"_s, 2, 2);
    addResident(db(), u"2004001"_s, u"张三"_s, u"1"_s, u"108"_s, u"1"_s);
    addResident(db(), u"2004002"_s, u"李四"_s, u"1"_s, u"108"_s, u"2"_s);
    addRoom(db(), u"1"_s, u"109"_s, 4);
    addRoom(db(), u"2"_s, u"201"_s, 1);
    addRoom(db(), u"1"_s, u"111"_s, 2, 3);
    // A women's room of two, and a full one.
    addRoom(db(), u"3"_s, u"301"_s, 2);
    addRoom(db(), u"3"_s, u"302"_s, 1, 1);
    // Marks every room of building 3 as women's rooms once they exist.
    db().execute({u"update NumRoom set 入住性别 = '女' where 栋号 = '3'"_s, {}});
    addRoom(db(), u"2"_s, u"202"_s, 1, 1);
    addResident(db(), u"2004005"_s, u"赵六"_s, u"2"_s, u"202"_s, u"1"_s);
    // The gender "w" is neither 男 nor 女, which acceptedMoves uses to pass the women's-room rule.
    db().execute({u"update StudentInfo set 性别 = 'w' where 学号 = '2004005'"_s, {}});
}

std::optional<zorv::Refusal> TestTransfer::transfer(const zorv::Row& row) {
    return attempt(db(), [&] { zorv::transfer(db(), row); });
}

QStringList TestTransfer::counts(const QString& building, const QString& room) {
    const zorv::Row numRoom = dbRow(db(), u"NumRoom"_s, roomKey(building, room));
    return {numRoom.text(u"入住人数"_s), numRoom.text(u"空缺人数"_s)};
}

// Refusals in the order student, name, room, bed, fullness; each leaves every table as it was.
void TestTransfer::refusals_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<RefusalKind>("kind");

    // Refusal rows stop the move outright, while Warning rows are the kind the caller may show as
    // a warning.
    const auto R = RefusalKind::Refusal;
    const auto W = RefusalKind::Warning;
    // Both the student and room 1/110 are wrong, and NoStudent wins, which shows the student is
    // checked before the room.
    QTest::newRow("unknown student before a missing room")
        << u"2009999"_s << u"张三"_s << u"1"_s << u"110"_s << u"1"_s << NoStudent << R;
    // The name is not trimmed, so a trailing blank is a mismatch.
    QTest::newRow("name with a trailing blank")
        << u"2004001"_s << u"张三 "_s << u"1"_s << u"109"_s << u"1"_s << Mismatch << R;
    QTest::newRow("name of another resident before a missing room")
        << u"2004001"_s << u"李四"_s << u"1"_s << u"110"_s << u"1"_s << Mismatch << R;
    QTest::newRow("missing room") << u"2004001"_s << u"张三"_s << u"1"_s << u"110"_s << u"1"_s << NoRoom << R;
    QTest::newRow("room with a trailing blank")
        << u"2004001"_s << u"张三"_s << u"1"_s << u"109 "_s << u"1"_s << NoRoom << R;
    QTest::newRow("own bed") << u"2004001"_s << u"张三"_s << u"1"_s << u"108"_s << u"1"_s << BedTaken << W;
    QTest::newRow("bed of another, before fullness")
        << u"2004001"_s << u"张三"_s << u"1"_s << u"108"_s << u"2"_s << BedTaken << W;
    // 1/108 stores 2 residents for 2 beds, so even its own resident is refused bed 3 as Full.
    QTest::newRow("free bed of the full own room")
        << u"2004001"_s << u"张三"_s << u"1"_s << u"108"_s << u"3"_s << Full << W;
    QTest::newRow("residents above capacity") << u"2004001"_s << u"张三"_s << u"1"_s << u"111"_s << u"1"_s << Full << W;
    QTest::newRow("a man into a women's room")
        << u"2004001"_s << u"张三"_s << u"3"_s << u"301"_s << u"1"_s << WomenOnly << W;
    // 3/302 is both full and a women's room, and Full wins.
    QTest::newRow("fullness before sex") << u"2004001"_s << u"张三"_s << u"3"_s << u"302"_s << u"2"_s << Full << W;
    // Bed 3 is outside 301's two beds, but the sex rule fires first.
    QTest::newRow("sex before bed number")
        << u"2004001"_s << u"张三"_s << u"3"_s << u"301"_s << u"3"_s << WomenOnly << W;
    // The range in the message follows the capacity of 1/109, which is 4, so 5 and 0 are both out
    // of range.
    QTest::newRow("bed 5 of four")
        << u"2004001"_s << u"张三"_s << u"1"_s << u"109"_s << u"5"_s << u"床位号码应为1到4之间的整数！"_s << R;
    QTest::newRow("bed 0") << u"2004001"_s << u"张三"_s << u"1"_s << u"109"_s << u"0"_s
                           << u"床位号码应为1到4之间的整数！"_s << R;
}

// Moves the sex and bed rules let through: a gender other than 男 or 女, a bed with a name.
void TestTransfer::acceptedMoves_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");

    QTest::newRow("gender w into a women's room") << u"2004005"_s << u"赵六"_s << u"3"_s << u"301"_s << u"2"_s;
    QTest::newRow("a named bed") << u"2004001"_s << u"张三"_s << u"1"_s << u"109"_s << u"靠门"_s;
    // "04" passes the range check as 4, yet acceptedMoves expects it stored exactly as typed.
    QTest::newRow("the last bed, written 04") << u"2004001"_s << u"张三"_s << u"1"_s << u"109"_s << u"04"_s;
}

void TestTransfer::acceptedMoves() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, bed);

    QVERIFY(!transfer(move(studentNo, name, building, room, bed)));
    const zorv::Row resident = dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, studentNo}});
    QCOMPARE(resident.text(u"房间号码"_s), room);
    QCOMPARE(resident.text(u"床位号码"_s), bed);
}

void TestTransfer::refusals() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, bed);
    QFETCH(QString, message);
    QFETCH(RefusalKind, kind);

    // Comparing whole snapshots proves that a refusal writes to no table.
    const QStringList before = snapshot(db());
    checkRefusal(transfer(move(studentNo, name, building, room, bed)), message, kind);
    QCOMPARE(snapshot(db()), before);
}

void TestTransfer::movesToAnotherRoom() {
    QVERIFY(!transfer(move(u"2004001"_s, u"张三"_s, u"1"_s, u"109"_s, u"3"_s)));

    // 1/108 goes from 2 residents and 0 free to 1 and 1; 1/109 goes from 0 and 4 to 1 and 3.
    QCOMPARE(counts(u"1"_s, u"108"_s), QStringList({u"1"_s, u"1"_s}));
    QCOMPARE(counts(u"1"_s, u"109"_s), QStringList({u"1"_s, u"3"_s}));
    const zorv::Row resident = dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}});
    QCOMPARE(resident.text(u"栋号"_s), u"1"_s);
    QCOMPARE(resident.text(u"房间号码"_s), u"109"_s);
    QCOMPARE(resident.text(u"床位号码"_s), u"3"_s);
    QCOMPARE(resident.text(u"入住日期"_s), u"2005-09-01"_s);
    QCOMPARE(resident.text(u"住宿费用"_s), u"880"_s);

    const zorv::Row history = dbRow(db(), u"ExchangeRoom"_s, {{u"学号"_s, u"2004001"_s}});
    // The fourteen values in column order: the student's fields, the move date, then the old
    // building, room and bed, then the new ones.
    const QStringList expected{u"2004001"_s,    u"张三"_s, u"男"_s,  u"4"_s, u"2004"_s, u"计0401"_s, u"信息学院"_s,
                               u"2005-09-01"_s, u"1"_s,    u"108"_s, u"1"_s, u"1"_s,    u"109"_s,    u"3"_s};
    QStringList stored;
    for (const auto& [column, value] : history)
        stored.append(value.toText());
    QCOMPARE(stored, expected);
    // No flag follows a move.
    QCOMPARE(dbValue(db(), u"RoomClear"_s, roomKey(u"1"_s, u"108"_s), u"是否入住"_s), u"是"_s);
    // 1/109 gained a resident but its flag is still 否.
    QCOMPARE(dbValue(db(), u"RoomClear"_s, roomKey(u"1"_s, u"109"_s), u"是否入住"_s), u"否"_s);
}

void TestTransfer::oncePerDate() {
    QVERIFY(!transfer(move(u"2004001"_s, u"张三"_s, u"1"_s, u"109"_s, u"1"_s)));
    const QStringList before = snapshot(db());
    // A second move on the same date is refused as a Warning and changes nothing.
    checkRefusal(transfer(move(u"2004001"_s, u"张三"_s, u"2"_s, u"201"_s, u"1"_s)), MovedToday, RefusalKind::Warning);
    QCOMPARE(snapshot(db()), before);

    QVERIFY(!transfer(move(u"2004001"_s, u"张三"_s, u"2"_s, u"201"_s, u"1"_s, u"2005-09-02"_s)));
    QCOMPARE(m_db->column(u"select 调换日期 from ExchangeRoom where 学号='2004001' order by 调换日期"_s),
             QStringList({u"2005-09-01"_s, u"2005-09-02"_s}));
    // After the second move, 1/109 is back to 0 residents and 4 free, and 2/201 is full at 1 and
    // 0.
    QCOMPARE(counts(u"1"_s, u"109"_s), QStringList({u"0"_s, u"4"_s}));
    QCOMPARE(counts(u"2"_s, u"201"_s), QStringList({u"1"_s, u"0"_s}));
    // Another student is not held back by that date.
    QVERIFY(!transfer(move(u"2004002"_s, u"李四"_s, u"1"_s, u"109"_s, u"2"_s)));
}

void TestTransfer::moveWithinOneRoom() {
    addResident(db(), u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
    // Sets 1/109's counts to match 王五 before the move.
    db().execute({u"update NumRoom set 入住人数=1, 空缺人数=3 where 房间号码='109'"_s, {}});
    QVERIFY(!transfer(move(u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"4"_s)));
    // A move within one room leaves the counts as they were, 1 and 3.
    QCOMPARE(counts(u"1"_s, u"109"_s), QStringList({u"1"_s, u"3"_s}));
    QCOMPARE(dbValue(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004003"_s}}, u"床位号码"_s), u"4"_s);
    QCOMPARE(dbValue(db(), u"ExchangeRoom"_s, {{u"学号"_s, u"2004003"_s}}, u"原床位号"_s), u"1"_s);
}

void TestTransfer::hostileTextIsPlainValues() {
    addRoom(db(), u"O'Neil"_s, u"1' OR '1'='1"_s, 2);
    addResident(db(), u"2004'01"_s, u"D'Arcy"_s, u"1"_s, u"109"_s, u"1"_s);
    // As a condition it matches nothing: not a student, not a room.
    checkRefusal(transfer(move(u"' OR '1'='1"_s, u"张三"_s, u"1"_s, u"109"_s, u"2"_s)), NoStudent,
                 RefusalKind::Refusal);
    checkRefusal(transfer(move(u"2004001"_s, u"张三"_s, u"1"_s, u"' OR '1'='1"_s, u"2"_s)), NoRoom);

    // Quotes in every key field go through: the room (capacity 2, no residents) ends with 1
    // resident and 1 free.
    QVERIFY(!transfer(move(u"2004'01"_s, u"D'Arcy"_s, u"O'Neil"_s, u"1' OR '1'='1"_s, u"b'1"_s)));
    const zorv::Row resident = dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004'01"_s}});
    QCOMPARE(resident.text(u"栋号"_s), u"O'Neil"_s);
    QCOMPARE(resident.text(u"房间号码"_s), u"1' OR '1'='1"_s);
    QCOMPARE(resident.text(u"床位号码"_s), u"b'1"_s);
    QCOMPARE(counts(u"O'Neil"_s, u"1' OR '1'='1"_s), QStringList({u"1"_s, u"1"_s}));
    QCOMPARE(dbValue(db(), u"ExchangeRoom"_s, {{u"学号"_s, u"2004'01"_s}}, u"现房间号"_s), u"1' OR '1'='1"_s);
    // The other residents did not move.
    QCOMPARE(dbValue(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}, u"房间号码"_s), u"108"_s);
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
