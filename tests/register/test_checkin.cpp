// The check-in's rules: what refuses a student, in which order and with which kind, and
// what a check-in stores.

#include "register/CheckIn.h"
#include "tests/register/RuleKit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace registertest;
using zorv::RefusalKind;

namespace {

// Checks the check-in rule against a fresh database in each test. Each case checks in a form row
// built by resident through checkIn, which runs zorv::checkIn in one transaction, and then reads
// NumRoom, RoomClear and StudentInfo. The data tables fix which refusal comes first when several
// apply, and whether each one is a refusal or a warning. Each refused case compares a snapshot of
// all tables taken before it with one taken after it. Messages are compared whole, so these texts
// must match the rule's.
const QString KnownStudent = u"您输入的学号已经存在，请不要重复输入"_s;

// A check-in row as the form reads it: 张三 of 2005 into a bed of building 1, fee 12.
zorv::Row resident(const QString& studentNo, const QString& room, const QString& bed) {
    // Thirteen cells. fillsARoomOfTwo compares the stored StudentInfo row with them position by
    // position, so adding or moving a cell changes that test.
    return {{u"学号"_s, studentNo},
            {u"姓名"_s, u"张三"_s},
            {u"性别"_s, u"男"_s},
            {u"年制"_s, u"4"_s},
            {u"年度"_s, u"2005"_s},
            {u"班级"_s, u"计0501"_s},
            {u"所属学院"_s, u"信息学院"_s},
            {u"联系电话"_s, u"5186688"_s},
            {u"入住日期"_s, u"2005-09-01"_s},
            {u"栋号"_s, u"1"_s},
            {u"房间号码"_s, room},
            {u"床位号码"_s, bed},
            {u"住宿费用"_s, 12.0}};
}

} // namespace

// Room 1/108 holds two, 1/109 four; both empty.
class TestCheckIn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }

    void fillsARoomOfTwo();
    void refusals_data();
    void refusals();
    void sexAndBed_data();
    void sexAndBed();
    void acceptedStudents_data();
    void acceptedStudents();

private:
    std::optional<zorv::Refusal> checkIn(const zorv::Row& row);
    // 可住人数, 入住人数, 空缺人数 and 是否入住 of a room of building 1.
    QStringList counts(const QString& room);
    zorv::Connection& db() { return m_db->connection(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TestCheckIn::init() {
    m_db = std::make_unique<TestDatabase>();
    // Room 108 holds two and room 109 four. Because init runs before each test, every test starts
    // from these two empty rooms.
    addRoom(db(), u"1"_s, u"108"_s, 2);
    addRoom(db(), u"1"_s, u"109"_s, 4);
}

std::optional<zorv::Refusal> TestCheckIn::checkIn(const zorv::Row& row) {
    return attempt(db(), [&] { zorv::checkIn(db(), row); });
}

QStringList TestCheckIn::counts(const QString& room) {
    const zorv::Row numRoom = dbRow(db(), u"NumRoom"_s, roomKey(u"1"_s, room));
    return {numRoom.text(u"可住人数"_s), numRoom.text(u"入住人数"_s), numRoom.text(u"空缺人数"_s),
            dbValue(db(), u"RoomClear"_s, roomKey(u"1"_s, room), u"是否入住"_s)};
}

void TestCheckIn::fillsARoomOfTwo() {
    QVERIFY(!checkIn(resident(u"2004001"_s, u"108"_s, u"1"_s)));
    // One of two beds is taken: capacity 2, 1 resident, 1 vacancy, and the room is flagged as
    // lived in.
    QCOMPARE(counts(u"108"_s), QStringList({u"2"_s, u"1"_s, u"1"_s, u"是"_s}));
    const QStringList first = {u"2004001"_s, u"张三"_s,       u"男"_s, u"4"_s,   u"2005"_s, u"计0501"_s, u"信息学院"_s,
                               u"5186688"_s, u"2005-09-01"_s, u"1"_s,  u"108"_s, u"1"_s,    u"12"_s};
    const zorv::Row stored = dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}});
    QCOMPARE(stored.cells().size(), first.size());
    // Compared by position, so the stored columns must come in the form's order. The fee 12.0
    // reads back as 12.
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(stored.cells().at(i).second.toText(), first.at(i));

    // The second resident leaves the flag as it is, whatever it says.
    db().execute({u"update RoomClear set 是否入住='否'"_s, {}});
    // The flag was set to 否 above. A check-in into a room that already has a resident leaves the
    // flag alone, while the counts still move to 2 and 0.
    QVERIFY(!checkIn(resident(u"2004002"_s, u"108"_s, u"2"_s)));
    QCOMPARE(counts(u"108"_s), QStringList({u"2"_s, u"2"_s, u"0"_s, u"否"_s}));

    const QStringList before = snapshot(db());
    // A third student into the full room gets a warning, not a refusal, and changes no table.
    checkRefusal(checkIn(resident(u"2004003"_s, u"108"_s, u"3"_s)), Full, RefusalKind::Warning);
    QCOMPARE(snapshot(db()), before);
}

// A second check-in after 2004001 took bed 1 of room 1/109; refusals come in the
// order student number, room, bed, fullness, and leave every table as it was.
void TestCheckIn::refusals_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<RefusalKind>("kind");

    const auto R = RefusalKind::Refusal;
    const auto W = RefusalKind::Warning;
    // Bed 1 of 109 was just taken by 2004001. A taken bed is refused even though the room still
    // has three vacancies.
    QTest::newRow("same bed, room not full") << u"2004002"_s << u"109"_s << u"1"_s << BedTaken << W;
    // 2004001 is already checked in, and that refusal comes before the one for the unregistered
    // room 110.
    QTest::newRow("known student before a missing room") << u"2004001"_s << u"110"_s << u"1"_s << KnownStudent << R;
    // Resident 2003001 of room 110 does not make the room known, because the room was never
    // registered.
    QTest::newRow("missing room before bed and fullness") << u"2004002"_s << u"110"_s << u"1"_s << NoRoom << R;
    // Room 111 counts as full and its bed 1 is taken, and the bed message wins.
    QTest::newRow("bed before fullness") << u"2004002"_s << u"111"_s << u"1"_s << BedTaken << W;
    // Bed 2 of room 111 is free, but the room's counts say it is full.
    QTest::newRow("residents above capacity") << u"2004002"_s << u"111"_s << u"2"_s << Full << W;
    // Room texts are matched as given, so 109 followed by a blank is not room 109.
    QTest::newRow("room with a trailing blank") << u"2004002"_s << u"109 "_s << u"2"_s << NoRoom << R;
}

void TestCheckIn::refusals() {
    QFETCH(QString, studentNo);
    QFETCH(QString, room);
    QFETCH(QString, bed);
    QFETCH(QString, message);
    QFETCH(RefusalKind, kind);

    // A resident of an unregistered room, and a room whose counts say more than its beds.
    db().insert(u"StudentInfo"_s, {u"学号"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                {u"2003001"_s, u"1"_s, u"110"_s, u"1"_s});
    addRoom(db(), u"1"_s, u"111"_s, 2, 3);
    db().insert(u"StudentInfo"_s, {u"学号"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                {u"2003002"_s, u"1"_s, u"111"_s, u"1"_s});
    // Made before the snapshot, so each row is checked against a register that already has 2004001
    // in bed 1 of room 109.
    QVERIFY(!checkIn(resident(u"2004001"_s, u"109"_s, u"1"_s)));
    const QStringList before = snapshot(db());

    checkRefusal(checkIn(resident(studentNo, room, bed)), message, kind);
    QCOMPARE(snapshot(db()), before);
    // Three students: the two inserted above and 2004001. The refused check-in adds none.
    QCOMPARE(m_db->count(u"StudentInfo"_s), 3);
}

// Room 1/108 (two beds) is for men, 1/120 (two beds) for women and full; refusals come
// after those of the student, the room, the bed and fullness.
void TestCheckIn::sexAndBed_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("message"); // empty: checked in

    const QString menOnly = u"该房间为男生宿舍，不能安排女生入住！"_s;
    const QString twoBeds = u"床位号码应为1到2之间的整数！"_s;
    // A woman into the men's room gets a warning. A man into the full women's room gets Full, so
    // fullness is checked before the room's sex.
    QTest::newRow("woman into a men's room") << u"女"_s << u"108"_s << u"1"_s << menOnly;
    QTest::newRow("man into a full women's room") << u"男"_s << u"120"_s << u"1"_s << Full;
    // Bed 7 is also out of range, yet the sex message comes first.
    QTest::newRow("sex before bed number") << u"女"_s << u"108"_s << u"7"_s << menOnly;
    // Beds outside 1 to 2, the range of this two-bed room, are refused, zero and negative numbers
    // included.
    QTest::newRow("bed 3 of two") << u"男"_s << u"108"_s << u"3"_s << twoBeds;
    QTest::newRow("bed 0") << u"男"_s << u"108"_s << u"0"_s << twoBeds;
    QTest::newRow("bed -2") << u"男"_s << u"108"_s << u"-2"_s << twoBeds;
    QTest::newRow("bed 2") << u"男"_s << u"108"_s << u"2"_s << QString();
    // Accepted: the number is read past the blanks and the plus sign, and the stored text is the
    // one given, blanks included.
    QTest::newRow("bed + 2 with blanks") << u"男"_s << u"108"_s << u" +2 "_s << QString();
    // 9号床 passes even though 9 is above the room's two beds.
    QTest::newRow("named bed 9号床") << u"男"_s << u"108"_s << u"9号床"_s << QString();
    // A sex other than 女, here w, is checked into the men's room.
    QTest::newRow("gender w") << u"w"_s << u"108"_s << u"1"_s << QString();
}

void TestCheckIn::sexAndBed() {
    QFETCH(QString, sex);
    QFETCH(QString, room);
    QFETCH(QString, bed);
    QFETCH(QString, message);

    // Room 120 has two beds and is set aside for women just below. The data function calls it
    // full.
    addRoom(db(), u"1"_s, u"120"_s, 2, 2);
    db().execute({u"update NumRoom set 入住性别 = '女' where 房间号码 = '120'"_s, {}});
    zorv::Row row = resident(u"2004001"_s, room, bed);
    row.set(u"性别"_s, sex);
    const QStringList before = snapshot(db());
    const std::optional<zorv::Refusal> refusal = checkIn(row);
    if (message.isEmpty()) {
        QVERIFY(!refusal);
        QCOMPARE(dbValue(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}, u"床位号码"_s), bed);
        return;
    }
    // A bed number outside the room is wrong input; the others are what the register holds.
    checkRefusal(refusal, message, message.startsWith(u"床位号码应为"_s) ? RefusalKind::Refusal : RefusalKind::Warning);
    QCOMPARE(snapshot(db()), before);
}

void TestCheckIn::acceptedStudents_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");

    // 2002001 is listed in StudentQian below, yet that does not refuse the check-in.
    QTest::newRow("checked out before") << u"2002001"_s << u"李四"_s << u"1"_s << u"109"_s << u"1"_s;
    // Quotes appear in every key text. Room O'Neil/1'08 is added below with two beds.
    QTest::newRow("apostrophes") << u"2004'01"_s << u"D'Arcy"_s << u"O'Neil"_s << u"1'08"_s << u"1' OR '1'='1"_s;
}

void TestCheckIn::acceptedStudents() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, bed);

    db().insert(u"StudentQian"_s, {u"学号"_s, u"姓名"_s}, {u"2002001"_s, u"李四"_s});
    addRoom(db(), u"O'Neil"_s, u"1'08"_s, 2);
    zorv::Row row = resident(studentNo, room, bed);
    row.set(u"姓名"_s, name);
    row.set(u"栋号"_s, building);
    QVERIFY(!checkIn(row));

    const zorv::Row stored = dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, studentNo}});
    QCOMPARE(stored.text(u"姓名"_s), name);
    QCOMPARE(stored.text(u"栋号"_s), building);
    QCOMPARE(stored.text(u"房间号码"_s), room);
    QCOMPARE(stored.text(u"床位号码"_s), bed);
    QCOMPARE(dbValue(db(), u"NumRoom"_s, roomKey(building, room), u"入住人数"_s), u"1"_s);
    // Room 109 has four beds, so one resident leaves 3 vacancies. O'Neil/1'08 has two beds and
    // leaves 1.
    QCOMPARE(dbValue(db(), u"NumRoom"_s, roomKey(building, room), u"空缺人数"_s), room == u"109"_s ? u"3"_s : u"1"_s);
    QCOMPARE(dbValue(db(), u"RoomClear"_s, roomKey(building, room), u"是否入住"_s), u"是"_s);
    // The same bed is now taken, whatever its text holds.
    row.set(u"学号"_s, u"2004999"_s);
    // The same building, room and bed under a new student number: the bed check must find the
    // quoted bed text already taken.
    checkRefusal(checkIn(row), BedTaken, RefusalKind::Warning);
}

QTEST_GUILESS_MAIN(TestCheckIn)
#include "test_checkin.moc"
