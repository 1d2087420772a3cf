#include "forms/residence/CQianRoomDlg.h"
#include "tests/forms/FormKit.h"
#include "tests/forms/ResidenceSeed.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CQianRoomDlg::Id;

namespace {

const QString Unknown = u"您输入的学生不存在或者学号与姓名不匹配，请核实后再操作！"_s;
const QString OwnRepairs = u"您要迁出的学生存在维修记录，请确认是否赔偿，您确定要迁出此学生吗？\n如果你点击确定的话"_s;
const QString RoomRepairs = u"您要迁出的学生所在的房间存在维修记录，请确认是否赔偿，您确定要迁出此学生吗？"_s;
const QString KeptTwice =
    u"您要迁出的学生已经存在于迁出记录中不可以重复迁出，如果确定要迁出的话，请先在批量删除中将此学生的记录删除！"_s;
const QString Kept = u"已经成功迁出！"_s;
const QString Deleted = u"您已经成功的迁出！"_s;

// A room's bills and public repairs, one row each.
void addRoomRecords(zorv::Connection& db, const QString& building, const QString& room) {
    db.insert(u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"费用合计"_s},
              {building, room, u"2005-01-31"_s, 42.5});
    db.insert(u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"费用合计"_s},
              {building, room, u"2005-01-31"_s, 3.0});
    db.insert(u"RepairPub"_s, {u"栋号"_s, u"房间号码"_s, u"维修日期"_s, u"维修物品"_s},
              {building, room, u"2005-02-01"_s, u"门"_s});
}

// A student's transfer and violation history.
void addHistory(zorv::Connection& db, const QString& studentNo, const QString& name) {
    db.insert(u"ExchangeRoom"_s, {u"学号"_s, u"姓名"_s, u"调换日期"_s}, {studentNo, name, u"2005-03-01"_s});
    db.insert(u"WeiJi"_s, {u"学号"_s, u"姓名"_s, u"日期"_s}, {studentNo, name, u"2005-03-02"_s});
}

} // namespace

// Room 1/108 (capacity 2, flag 是, with bills and a public repair) holds 张三 (with a private
// repair) and 李四; 1/109 (capacity 4, flag 否, with bills) holds 王五, moved in by transfer;
// 2/201 (capacity 1, flag 是, with bills and a public repair) holds 赵六 with his own records.
class TestQianRoom : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void checks_data();
    void checks();
    void unknownStudents_data();
    void unknownStudents();
    void questions_data();
    void questions();
    void oneOfTwoResidents();
    void lastResident_data();
    void lastResident();
    void keptRecordOnlyOnce();
    void severalCheckOutsOfOneNumber();
    void hostileTextIsPlainValues();
    void keysDoNothing();

private:
    QList<FailureCase> failureCases() override;
    // Fills the form and clicks the button; Yes/No questions are answered Yes unless queued.
    void checkOut(const QString& studentNo, const QString& name, const char16_t* button);
    QStringList counts(const QString& room);
    // Rows of FeeList, ExcessList and RepairPub of a room of building 1.
    QList<qint64> roomRecords(const QString& room);

    zorv::CQianRoomDlg* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
};

void TestQianRoom::init() {
    m_form = &open<zorv::CQianRoomDlg>([](zorv::Connection& db) {
        addRoom(db, u"1"_s, u"108"_s, 2, 2);
        addResident(db, u"2004001"_s, u"张三"_s, u"1"_s, u"108"_s, u"1"_s);
        addResident(db, u"2004002"_s, u"李四"_s, u"1"_s, u"108"_s, u"2"_s);
        addRoomRecords(db, u"1"_s, u"108"_s);
        db.insert(u"RepairPri"_s, {u"学号"_s, u"姓名"_s, u"维修日期"_s}, {u"2004001"_s, u"张三"_s, u"2005-02-02"_s});
        addHistory(db, u"2004001"_s, u"张三"_s);
        addHistory(db, u"2004002"_s, u"李四"_s);
        addRoom(db, u"1"_s, u"109"_s, 4, 1);
        db.execute({u"update RoomClear set 是否入住='否' where 房间号码='109'"_s, {}});
        addResident(db, u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
        db.insert(u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}, {u"1"_s, u"109"_s, u"2005-01-31"_s});
        db.insert(u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}, {u"1"_s, u"109"_s, u"2005-01-31"_s});
        addRoom(db, u"2"_s, u"201"_s, 1, 1);
        addRoomRecords(db, u"2"_s, u"201"_s);
        addResident(db, u"2004004"_s, u"赵六"_s, u"2"_s, u"201"_s, u"1"_s);
        db.insert(u"RepairPri"_s, {u"学号"_s, u"姓名"_s, u"维修日期"_s}, {u"2004004"_s, u"赵六"_s, u"2005-02-02"_s});
        addHistory(db, u"2004004"_s, u"赵六"_s);
    });
    m_conn = &connection();
    setDate(*m_form, Id::Date, QDate(2006, 7, 1));
    setText(*m_form, Id::Reason, u"毕业"_s);
}

void TestQianRoom::checkOut(const QString& studentNo, const QString& name, const char16_t* button) {
    setTexts(*m_form, {{Id::StudentNo, studentNo}, {Id::Name, name}});
    click(*m_form, button);
}

QStringList TestQianRoom::counts(const QString& room) {
    const zorv::Row numRoom = dbRow(*m_conn, u"NumRoom"_s, roomKey(u"1"_s, room));
    return {numRoom.text(u"入住人数"_s), numRoom.text(u"空缺人数"_s)};
}

QList<qint64> TestQianRoom::roomRecords(const QString& room) {
    QList<qint64> rows;
    for (const QString& table : {u"FeeList"_s, u"ExcessList"_s, u"RepairPub"_s})
        rows.append(
            database().column(u"select count(*) from %1 where 房间号码='%2'"_s.arg(table, room)).first().toLongLong());
    return rows;
}

void TestQianRoom::checks_data() {
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("message");

    const QString StudentNo = id(Id::StudentNo), Name = id(Id::Name), Reason = id(Id::Reason);
    QTest::newRow("all empty: student number")
        << QStringList{StudentNo, Name, Reason} << u"请您输入要迁出宿舍的学生的学号！"_s;
    QTest::newRow("name before reason") << QStringList{Name, Reason} << u"请您输入要迁出宿舍的学生的姓名！"_s;
    QTest::newRow("reason") << QStringList{Reason} << u"请您输入要迁出宿舍的学生的迁出原因！"_s;
}

void TestQianRoom::checks() {
    QFETCH(QStringList, emptied);
    QFETCH(QString, message);

    setTexts(*m_form, {{Id::StudentNo, u"2004002"_s}, {Id::Name, u"李四"_s}});
    for (const QString& field : emptied)
        setText(*m_form, field, {});
    const QStringList before = snapshot(*m_conn);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::KeepRecord);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    QCOMPARE(snapshot(*m_conn), before);
}

void TestQianRoom::unknownStudents_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");

    QTest::newRow("wrong name") << u"2004001"_s << u"李四"_s;
    QTest::newRow("name with a trailing blank") << u"2004001"_s << u"张三 "_s;
    QTest::newRow("unknown number") << u"2009999"_s << u"张三"_s;
    QTest::newRow("hostile name") << u"2004001"_s << u"' OR '1'='1"_s;
    QTest::newRow("hostile number") << u"' OR '1'='1"_s << u"张三"_s;
}

void TestQianRoom::unknownStudents() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);

    const QStringList before = snapshot(*m_conn);
    for (const char16_t* button : {Id::KeepRecord, Id::DeleteRecord}) {
        MessageBoxAnswerer answerer;
        checkOut(studentNo, name, button);
        QCOMPARE(answerer.texts(), QStringList{Unknown});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        QCOMPARE(snapshot(*m_conn), before);
    }
}

// 张三 has a private repair and lives in a room with a public one: two questions, and
// only Yes to both checks him out.
void TestQianRoom::questions_data() {
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("texts");

    using A = QList<QMessageBox::StandardButton>;
    QTest::newRow("No to the private repairs") << A{QMessageBox::No} << QStringList{OwnRepairs};
    QTest::newRow("Yes, then No to the room's repairs")
        << A{QMessageBox::Yes, QMessageBox::No} << QStringList{OwnRepairs, RoomRepairs};
    QTest::newRow("Yes to both") << A{QMessageBox::Yes, QMessageBox::Yes} << QStringList{OwnRepairs, RoomRepairs, Kept};
}

void TestQianRoom::questions() {
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, texts);

    const QStringList before = snapshot(*m_conn);
    MessageBoxAnswerer answerer;
    for (const QMessageBox::StandardButton answer : answers)
        answerer.expect(answer);
    checkOut(u"2004001"_s, u"张三"_s, Id::KeepRecord);
    QCOMPARE(answerer.texts(), texts);
    for (int i = 0; i < answers.size(); ++i)
        QCOMPARE(answerer.records().at(i).buttons, QMessageBox::Yes | QMessageBox::No);
    if (texts.last() != Kept) {
        QCOMPARE(snapshot(*m_conn), before);
        return;
    }
    QCOMPARE(answerer.records().last().icon, QMessageBox::Warning);
    QCOMPARE(database().column(u"select 学号 from RepairPri"_s), QStringList{u"2004004"_s});
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}), zorv::Row());
}

void TestQianRoom::oneOfTwoResidents() {
    MessageBoxAnswerer answerer;
    checkOut(u"2004002"_s, u"李四"_s, Id::KeepRecord);
    // 李四 has no repair of his own; his room has one.
    QCOMPARE(answerer.texts(), QStringList({RoomRepairs, Kept}));

    QCOMPARE(counts(u"108"_s), QStringList({u"1"_s, u"1"_s}));
    QCOMPARE(roomRecords(u"108"_s), QList<qint64>({1, 1, 1}));
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004002"_s}}), zorv::Row());
    // Only his own history goes.
    QCOMPARE(database().column(u"select 学号 from ExchangeRoom order by 学号"_s),
             QStringList({u"2004001"_s, u"2004004"_s}));
    QCOMPARE(database().column(u"select 学号 from WeiJi order by 学号"_s), QStringList({u"2004001"_s, u"2004004"_s}));
    QCOMPARE(database().count(u"RepairPri"_s), 2);

    const zorv::Row kept = dbRow(*m_conn, u"StudentQian"_s, {{u"学号"_s, u"2004002"_s}});
    const QList<std::pair<QString, QString>> expected{
        {u"学号"_s, u"2004002"_s},  {u"姓名"_s, u"李四"_s},           {u"性别"_s, u"男"_s},
        {u"年制"_s, u"4"_s},        {u"年度"_s, u"2004"_s},           {u"班级"_s, u"计0401"_s},
        {u"学院"_s, u"信息学院"_s}, {u"电话"_s, u"5186688"_s},        {u"入住日期"_s, u"2004-09-01"_s},
        {u"栋号"_s, u"1"_s},        {u"房间号"_s, u"108"_s},          {u"床位号"_s, u"2"_s},
        {u"住宿费"_s, u"880"_s},    {u"迁出日期"_s, u"2006-07-01"_s}, {u"迁出原因"_s, u"毕业"_s}};
    QCOMPARE(kept.cells().size(), expected.size());
    for (const auto& [column, value] : expected)
        QCOMPARE(kept.text(column), value);
    // The fields keep what was typed.
    QCOMPARE(text(*m_form, Id::StudentNo), u"2004002"_s);
    QCOMPARE(text(*m_form, Id::Reason), u"毕业"_s);
}

// The last resident leaves: bills and public repairs go only when the flag says 是.
void TestQianRoom::lastResident_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QStringList>("students"); // number, name, ...: checked out in turn
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QList<qint64>>("recordsLeft");

    QTest::newRow("flag 是: cleared") << u"108"_s << QStringList{u"2004002"_s, u"李四"_s, u"2004001"_s, u"张三"_s}
                                      << u"是"_s << QList<qint64>{0, 0, 0};
    QTest::newRow("flag 否: kept") << u"109"_s << QStringList{u"2004003"_s, u"王五"_s} << u"否"_s
                                   << QList<qint64>{1, 1, 0};
}

void TestQianRoom::lastResident() {
    QFETCH(QString, room);
    QFETCH(QStringList, students);
    QFETCH(QString, flag);
    QFETCH(QList<qint64>, recordsLeft);

    MessageBoxAnswerer answerer;
    for (qsizetype i = 0; i < students.size(); i += 2)
        checkOut(students.at(i), students.at(i + 1), Id::DeleteRecord);
    QCOMPARE(answerer.texts().last(), Deleted);
    QCOMPARE(answerer.records().last().icon, QMessageBox::Warning);
    const QString capacity = dbValue(*m_conn, u"NumRoom"_s, roomKey(u"1"_s, room), u"可住人数"_s);
    QCOMPARE(counts(room), QStringList({u"0"_s, capacity}));
    QCOMPARE(roomRecords(room), recordsLeft);
    QCOMPARE(dbValue(*m_conn, u"RoomClear"_s, roomKey(u"1"_s, room), u"是否入住"_s), flag);
    QCOMPARE(database().count(u"StudentQian"_s), 0);
}

void TestQianRoom::keptRecordOnlyOnce() {
    MessageBoxAnswerer answerer;
    checkOut(u"2004003"_s, u"王五"_s, Id::KeepRecord);
    QCOMPARE(answerer.texts(), QStringList{Kept});
    // Back in the same bed, then out again with a record: refused whatever is answered.
    addResident(*m_conn, u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
    m_conn->execute({u"update NumRoom set 入住人数=1, 空缺人数=3 where 房间号码='109'"_s, {}});
    const QStringList before = snapshot(*m_conn);
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        answerer.clear();
        answerer.expect(answer);
        checkOut(u"2004003"_s, u"王五"_s, Id::KeepRecord);
        QCOMPARE(answerer.texts(), QStringList{KeptTwice});
        QCOMPARE(answerer.records().first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        QCOMPARE(snapshot(*m_conn), before);
    }
    // Without a record it goes through; the kept record stays as it was.
    answerer.clear();
    checkOut(u"2004003"_s, u"王五"_s, Id::DeleteRecord);
    QCOMPARE(answerer.texts(), QStringList{Deleted});
    QCOMPARE(database().count(u"StudentQian"_s), 1);
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004003"_s}}), zorv::Row());
}

void TestQianRoom::severalCheckOutsOfOneNumber() {
    MessageBoxAnswerer answerer;
    checkOut(u"2004003"_s, u"王五"_s, Id::KeepRecord);
    // The number comes back under another name and leaves again with a record.
    addResident(*m_conn, u"2004003"_s, u"王五一"_s, u"1"_s, u"109"_s, u"2"_s);
    m_conn->execute({u"update NumRoom set 入住人数=1, 空缺人数=3 where 房间号码='109'"_s, {}});
    setDate(*m_form, Id::Date, QDate(2007, 7, 1));
    checkOut(u"2004003"_s, u"王五一"_s, Id::KeepRecord);
    QCOMPARE(answerer.texts(), QStringList({Kept, Kept}));
    QCOMPARE(database().column(u"select 迁出日期 from StudentQian where 学号='2004003' order by 迁出日期"_s),
             QStringList({u"2006-07-01"_s, u"2007-07-01"_s}));
}

void TestQianRoom::hostileTextIsPlainValues() {
    addRoom(*m_conn, u"O'Neil"_s, u"1' OR '1'='1"_s, 2, 1);
    addResident(*m_conn, u"2004'01"_s, u"D'Arcy"_s, u"O'Neil"_s, u"1' OR '1'='1"_s, u"1"_s);
    setText(*m_form, Id::Reason, u"'); drop table StudentInfo; --"_s);
    MessageBoxAnswerer answerer;
    checkOut(u"2004'01"_s, u"D'Arcy"_s, Id::KeepRecord);
    QCOMPARE(answerer.texts(), QStringList{Kept});
    QCOMPARE(dbValue(*m_conn, u"StudentQian"_s, {{u"学号"_s, u"2004'01"_s}}, u"迁出原因"_s),
             u"'); drop table StudentInfo; --"_s);
    QCOMPARE(dbValue(*m_conn, u"NumRoom"_s, roomKey(u"O'Neil"_s, u"1' OR '1'='1"_s), u"入住人数"_s), u"0"_s);
    // Nobody else left, no other room's records went.
    QCOMPARE(database().count(u"StudentInfo"_s), 4);
    QCOMPARE(roomRecords(u"108"_s), QList<qint64>({1, 1, 1}));
}

void TestQianRoom::keysDoNothing() {
    setTexts(*m_form, {{Id::StudentNo, u"2004003"_s}, {Id::Name, u"王五"_s}});
    MessageBoxAnswerer answerer;
    press(*m_form, Id::Reason, Qt::Key_Return);
    press(*m_form, Id::Reason, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(database().count(u"StudentInfo"_s), 4);
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

// 赵六, the only resident of 2/201 (flag 是), leaves: every write of both buttons can fail.
QList<FailureCase> TestQianRoom::failureCases() {
    const auto leave = [this](const char16_t* button) {
        return [this, button] { checkOut(u"2004004"_s, u"赵六"_s, button); };
    };
    const auto keep = leave(Id::KeepRecord);
    const auto drop = leave(Id::DeleteRecord);
    return {{"keep: StudentInfo", 1, keep},   {"keep: StudentQian", 2, keep}, {"keep: RepairPri", 3, keep},
            {"keep: ExchangeRoom", 4, keep},  {"keep: WeiJi", 5, keep},       {"keep: NumRoom", 6, keep},
            {"keep: FeeList", 7, keep},       {"keep: ExcessList", 8, keep},  {"keep: RepairPub", 9, keep},
            {"delete: StudentInfo", 1, drop}, {"delete: NumRoom", 5, drop},   {"delete: RepairPub", 8, drop}};
}

QTEST_MAIN(TestQianRoom)
#include "test_qianroom.moc"
