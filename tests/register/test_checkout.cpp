// The check-out's rules: who can leave, what is asked about first, and what goes with
// the resident.

#include "register/CheckOut.h"
#include "tests/register/RuleKit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace registertest;
using zorv::RefusalKind;

namespace {

// The exact refusal text every unmatched number and name must produce, both from look and from the
// check-out itself.
const QString Unknown = u"您输入的学生不存在或者学号与姓名不匹配，请核实后再操作！"_s;

// Builds the row a check-out takes: the number and name to match, plus a leaving date and reason.
// The defaults are the values oneOfTwoResidents expects to find copied into the kept record.
zorv::Row leaving(const QString& studentNo, const QString& name, const QString& date = u"2006-07-01"_s,
                  const QString& reason = u"毕业"_s) {
    return {{u"学号"_s, studentNo}, {u"姓名"_s, name}, {u"迁出日期"_s, date}, {u"迁出原因"_s, reason}};
}

} // namespace

// Room 1/108 (capacity 2, flag 是, with bills and a public repair) holds 张三 (with a private
// repair) and 李四; 1/109 (capacity 4, flag 否, with bills) holds 王五, moved in by transfer.
class TestCheckOut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }

    void unknownStudents_data();
    void unknownStudents();
    void findings();
    void oneOfTwoResidents();
    void lastResident_data();
    void lastResident();
    void keptRecordOnlyOnce();
    void severalCheckOutsOfOneNumber();
    void hostileTextIsPlainValues();

private:
    // Runs the check-out through attempt. Every test treats an empty optional as "went through"
    // and a value as the refusal given.
    std::optional<zorv::Refusal> checkOut(const zorv::Row& row, bool keepRecord);
    // Returns room 1/<room>'s occupied and vacant counts as text, in that order. An example is
    // {"1","1"} after one of room 108's two residents leaves.
    QStringList counts(const QString& room);
    // Rows of FeeList, ExcessList and RepairPub of a room of building 1.
    QList<qint64> roomRecords(const QString& room);
    zorv::Connection& db() { return m_db->connection(); }

    std::unique_ptr<TestDatabase> m_db;
};

// A new database for every test function, so each test starts from the two rooms the class comment
// describes.
void TestCheckOut::init() {
    m_db = std::make_unique<TestDatabase>();
    // Capacity 2 with both beds taken. One resident leaving gives counts 1 and 1; both leaving
    // gives 0 and 2.
    addRoom(db(), u"1"_s, u"108"_s, 2, 2);
    addResident(db(), u"2004001"_s, u"张三"_s, u"1"_s, u"108"_s, u"1"_s);
    addResident(db(), u"2004002"_s, u"李四"_s, u"1"_s, u"108"_s, u"2"_s);
    // Gives room 108 one row in each of FeeList, ExcessList and RepairPub, which is what
    // roomRecords reports as {1, 1, 1} while someone still lives there.
    addRoomRecords(db(), u"1"_s, u"108"_s);
    // The private repair is 张三's alone. So findings reports it only for him, and it must survive
    // 李四's check-out.
    db().insert(u"RepairPri"_s, {u"学号"_s, u"姓名"_s, u"维修日期"_s}, {u"2004001"_s, u"张三"_s, u"2005-02-02"_s});
    addHistory(db(), u"2004001"_s, u"张三"_s);
    addHistory(db(), u"2004002"_s, u"李四"_s);
    addRoom(db(), u"1"_s, u"109"_s, 4, 1);
    // Room 109's flag is set to 否 so that lastResident can show its bills outlive its last
    // resident.
    db().execute({u"update RoomClear set 是否入住='否' where 房间号码='109'"_s, {}});
    addResident(db(), u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
    // Room 109 gets bills but no public repair, hence the expected {1, 1, 0} once its only
    // resident is gone.
    db().insert(u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}, {u"1"_s, u"109"_s, u"2005-01-31"_s});
    db().insert(u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}, {u"1"_s, u"109"_s, u"2005-01-31"_s});
}

std::optional<zorv::Refusal> TestCheckOut::checkOut(const zorv::Row& row, bool keepRecord) {
    return attempt(db(), [&] { zorv::checkout::checkOut(db(), row, keepRecord); });
}

QStringList TestCheckOut::counts(const QString& room) {
    const zorv::Row numRoom = dbRow(db(), u"NumRoom"_s, roomKey(u"1"_s, room));
    return {numRoom.text(u"入住人数"_s), numRoom.text(u"空缺人数"_s)};
}

// Counts by room number only, in table order FeeList, ExcessList, RepairPub. Each query returns a
// single count, taken with first().
QList<qint64> TestCheckOut::roomRecords(const QString& room) {
    QList<qint64> rows;
    for (const QString& table : {u"FeeList"_s, u"ExcessList"_s, u"RepairPub"_s})
        rows.append(
            m_db->column(u"select count(*) from %1 where 房间号码='%2'"_s.arg(table, room)).first().toLongLong());
    return rows;
}

// Five mismatches. A right number with a wrong name, and a name with a trailing blank, show no
// trimming or loose matching. Then an unknown number, and quoted SQL-like text in either field.
void TestCheckOut::unknownStudents_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");

    QTest::newRow("wrong name") << u"2004001"_s << u"李四"_s;
    QTest::newRow("name with a trailing blank") << u"2004001"_s << u"张三 "_s;
    QTest::newRow("unknown number") << u"2009999"_s << u"张三"_s;
    QTest::newRow("hostile name") << u"2004001"_s << u"' OR '1'='1"_s;
    QTest::newRow("hostile number") << u"' OR '1'='1"_s << u"张三"_s;
}

// Refused by the look before the questions and by the check-out itself, either way.
void TestCheckOut::unknownStudents() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);

    // Taken before any attempt, so each refused attempt is compared with the untouched database.
    const QStringList before = snapshot(db());
    checkRefusal(attempt(db(), [&] { zorv::checkout::look(db(), leaving(studentNo, name)); }), Unknown);
    // Both keepRecord values must be refused with the same text and leave every table unchanged.
    for (const bool keepRecord : {true, false}) {
        checkRefusal(checkOut(leaving(studentNo, name), keepRecord), Unknown);
        QCOMPARE(snapshot(db()), before);
    }
}

void TestCheckOut::findings() {
    // Calls look and returns its findings in a fixed order: private repairs, room repairs, already
    // kept.
    const auto look = [this](const QString& studentNo, const QString& name) {
        zorv::checkout::Findings found;
        attempt(db(), [&] { found = zorv::checkout::look(db(), leaving(studentNo, name)); });
        return QList<bool>{found.privateRepairs, found.roomRepairs, found.kept};
    };
    // 张三 has his own private repair and shares room 108's public repair.
    QCOMPARE(look(u"2004001"_s, u"张三"_s), QList<bool>({true, true, false}));
    QCOMPARE(look(u"2004002"_s, u"李四"_s), QList<bool>({false, true, false}));
    // Room 109 has no public repair, so 王五 gets no findings at all.
    QCOMPARE(look(u"2004003"_s, u"王五"_s), QList<bool>({false, false, false}));
    // A StudentQian row under his number alone makes kept true; no check-out is needed for that.
    db().insert(u"StudentQian"_s, {u"学号"_s, u"姓名"_s}, {u"2004003"_s, u"王五"_s});
    QCOMPARE(look(u"2004003"_s, u"王五"_s), QList<bool>({false, false, true}));
}

void TestCheckOut::oneOfTwoResidents() {
    // Room 108 goes from two residents and no vacancy to one and one. Someone still lives there,
    // so its bills and repair stay.
    QVERIFY(!checkOut(leaving(u"2004002"_s, u"李四"_s), true));

    QCOMPARE(counts(u"108"_s), QStringList({u"1"_s, u"1"_s}));
    QCOMPARE(roomRecords(u"108"_s), QList<qint64>({1, 1, 1}));
    // An empty Row means his StudentInfo row is gone.
    QCOMPARE(dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004002"_s}}), zorv::Row());
    // Only his own history goes.
    QCOMPARE(m_db->column(u"select 学号 from ExchangeRoom order by 学号"_s), QStringList({u"2004001"_s}));
    QCOMPARE(m_db->column(u"select 学号 from WeiJi order by 学号"_s), QStringList({u"2004001"_s}));
    QCOMPARE(m_db->count(u"RepairPri"_s), 1);

    // The kept record copies the resident's own details and adds the row's leaving date and
    // reason. The size check rules out any extra column.
    const zorv::Row kept = dbRow(db(), u"StudentQian"_s, {{u"学号"_s, u"2004002"_s}});
    const QList<std::pair<QString, QString>> expected{
        {u"学号"_s, u"2004002"_s},  {u"姓名"_s, u"李四"_s},           {u"性别"_s, u"男"_s},
        {u"年制"_s, u"4"_s},        {u"年度"_s, u"2004"_s},           {u"班级"_s, u"计0401"_s},
        {u"学院"_s, u"信息学院"_s}, {u"电话"_s, u"5186688"_s},        {u"入住日期"_s, u"2004-09-01"_s},
        {u"栋号"_s, u"1"_s},        {u"房间号"_s, u"108"_s},          {u"床位号"_s, u"2"_s},
        {u"住宿费"_s, u"880"_s},    {u"迁出日期"_s, u"2006-07-01"_s}, {u"迁出原因"_s, u"毕业"_s}};
    QCOMPARE(kept.cells().size(), expected.size());
    for (const auto& [column, value] : expected)
        QCOMPARE(kept.text(column), value);
}

// The last resident leaves: bills and public repairs go only when the flag says 是.
void TestCheckOut::lastResident_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QStringList>("students"); // number, name, ...: checked out in turn
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QList<qint64>>("recordsLeft");

    // Both residents of 108 leave in turn. Flag 是 clears all three kinds of room record once the
    // room is empty.
    QTest::newRow("flag 是: cleared") << u"108"_s << QStringList{u"2004002"_s, u"李四"_s, u"2004001"_s, u"张三"_s}
                                      << u"是"_s << QList<qint64>{0, 0, 0};
    // 109's only resident leaves. Flag 否 keeps its bill rows; RepairPub had none to begin with.
    QTest::newRow("flag 否: kept") << u"109"_s << QStringList{u"2004003"_s, u"王五"_s} << u"否"_s
                                   << QList<qint64>{1, 1, 0};
}

void TestCheckOut::lastResident() {
    QFETCH(QString, room);
    QFETCH(QStringList, students);
    QFETCH(QString, flag);
    QFETCH(QList<qint64>, recordsLeft);

    // Students come as number, name pairs, each checked out without a kept record, and every one
    // must go through.
    for (qsizetype i = 0; i < students.size(); i += 2)
        QVERIFY(!checkOut(leaving(students.at(i), students.at(i + 1)), false));
    // An empty room shows 0 occupied and vacancies equal to the capacity read back from NumRoom,
    // e.g. 0 and 4 for 109.
    const QString capacity = dbValue(db(), u"NumRoom"_s, roomKey(u"1"_s, room), u"可住人数"_s);
    QCOMPARE(counts(room), QStringList({u"0"_s, capacity}));
    QCOMPARE(roomRecords(room), recordsLeft);
    // The flag is unchanged by the check-out.
    QCOMPARE(dbValue(db(), u"RoomClear"_s, roomKey(u"1"_s, room), u"是否入住"_s), flag);
    // With keepRecord false no record is kept.
    QCOMPARE(m_db->count(u"StudentQian"_s), 0);
}

void TestCheckOut::keptRecordOnlyOnce() {
    QVERIFY(!checkOut(leaving(u"2004003"_s, u"王五"_s), true));
    // Back in the same bed, then out again with a record: refused as a question.
    addResident(db(), u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
    // Sets 109 back to one resident and three vacancies to match the bed just refilled.
    db().execute({u"update NumRoom set 入住人数=1, 空缺人数=3 where 房间号码='109'"_s, {}});
    const QStringList before = snapshot(db());
    // A second kept record under the same number and name comes back as a Question rather than a
    // plain refusal, and nothing is written.
    checkRefusal(checkOut(leaving(u"2004003"_s, u"王五"_s), true), zorv::checkout::keptTwiceText(),
                 RefusalKind::Question);
    QCOMPARE(snapshot(db()), before);
    // Without a record it goes through; the kept record stays as it was.
    QVERIFY(!checkOut(leaving(u"2004003"_s, u"王五"_s), false));
    // Still only the record from the first check-out.
    QCOMPARE(m_db->count(u"StudentQian"_s), 1);
    QCOMPARE(dbRow(db(), u"StudentInfo"_s, {{u"学号"_s, u"2004003"_s}}), zorv::Row());
}

void TestCheckOut::severalCheckOutsOfOneNumber() {
    QVERIFY(!checkOut(leaving(u"2004003"_s, u"王五"_s), true));
    // The number comes back under another name and leaves again with a record.
    addResident(db(), u"2004003"_s, u"王五一"_s, u"1"_s, u"109"_s, u"2"_s);
    db().execute({u"update NumRoom set 入住人数=1, 空缺人数=3 where 房间号码='109'"_s, {}});
    QVERIFY(!checkOut(leaving(u"2004003"_s, u"王五一"_s, u"2007-07-01"_s), true));
    // One kept record per check-out, told apart by date.
    QCOMPARE(m_db->column(u"select 迁出日期 from StudentQian where 学号='2004003' order by 迁出日期"_s),
             QStringList({u"2006-07-01"_s, u"2007-07-01"_s}));
}

void TestCheckOut::hostileTextIsPlainValues() {
    // Building, room, number and name all carry quotes, and the leaving reason below reads like
    // SQL.
    addRoom(db(), u"O'Neil"_s, u"1' OR '1'='1"_s, 2, 1);
    addResident(db(), u"2004'01"_s, u"D'Arcy"_s, u"O'Neil"_s, u"1' OR '1'='1"_s, u"1"_s);
    QVERIFY(!checkOut(leaving(u"2004'01"_s, u"D'Arcy"_s, u"2006-07-01"_s, u"'); drop table StudentInfo; --"_s), true));
    QCOMPARE(dbValue(db(), u"StudentQian"_s, {{u"学号"_s, u"2004'01"_s}}, u"迁出原因"_s),
             u"'); drop table StudentInfo; --"_s);
    // The quoted room's occupancy falls from 1 to 0, so the quoted key found its own row.
    QCOMPARE(dbValue(db(), u"NumRoom"_s, roomKey(u"O'Neil"_s, u"1' OR '1'='1"_s), u"入住人数"_s), u"0"_s);
    // Nobody else left, no other room's records went.
    QCOMPARE(m_db->count(u"StudentInfo"_s), 3);
    QCOMPARE(roomRecords(u"108"_s), QList<qint64>({1, 1, 1}));
}

QTEST_GUILESS_MAIN(TestCheckOut)
#include "test_checkout.moc"
