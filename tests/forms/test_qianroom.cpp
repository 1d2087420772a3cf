/*
 * Exercises the check-out form and its two buttons, KeepRecord and DeleteRecord, against three
 * seeded rooms and four residents with repairs, bills and histories. init seeds them, keeps the
 * connection in m_conn for snapshots and direct writes, and fills date and reason, so checkOut
 * only has to type a number and a name before clicking. Tests cover the order of required-field
 * checks, unknown students, the repair questions and their answers, one of two residents leaving,
 * a kept record refusing a second keep, and keys that do nothing. failureCases pairs each table
 * one of 赵六's check-outs writes with a number, for each button.
 */
#include "forms/residence/CQianRoomDlg.h"
#include "tests/forms/FormKit.h"
#include "tests/forms/ResidenceSeed.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CQianRoomDlg::Id;

namespace {

// Refusal for a number and name that do not match a resident, shown with a Question icon.
const QString Unknown = u"您输入的学生不存在或者学号与姓名不匹配，请核实后再操作！"_s;
// Asked first when the student has a RepairPri row.
const QString OwnRepairs = u"您要迁出的学生存在维修记录，请确认是否赔偿，您确定要迁出此学生吗？\n如果你点击确定的话"_s;
// Asked when the student's room has a public repair; 李四 meets only this one.
const QString RoomRepairs = u"您要迁出的学生所在的房间存在维修记录，请确认是否赔偿，您确定要迁出此学生吗？"_s;
// Refusal when StudentQian already holds a row for the student, whatever the Yes/No answer.
const QString KeptTwice =
    u"您要迁出的学生已经存在于迁出记录中不可以重复迁出，如果确定要迁出的话，请先在批量删除中将此学生的记录删除！"_s;
// Success message of KeepRecord.
const QString Kept = u"已经成功迁出！"_s;
// Success message of DeleteRecord.
const QString Deleted = u"您已经成功的迁出！"_s;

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
    void keptRecordOnlyOnce();
    void keysDoNothing();

private:
    QList<FailureCase> failureCases() override;
    // Fills the form and clicks the button; Yes/No questions are answered Yes unless queued.
    void checkOut(const QString& studentNo, const QString& name, const char16_t* button);

    zorv::CQianRoomDlg* m_form = nullptr;
    // Taken from connection() after open, so snapshots and hand-made writes use the form's
    // connection.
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
        // 1/109 is the one room flagged 否.
        db.execute({u"update RoomClear set 是否入住='否' where 房间号码='109'"_s, {}});
        addResident(db, u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
        // Bills only, no public repair, so 王五 meets no question.
        db.insert(u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}, {u"1"_s, u"109"_s, u"2005-01-31"_s});
        db.insert(u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}, {u"1"_s, u"109"_s, u"2005-01-31"_s});
        addRoom(db, u"2"_s, u"201"_s, 1, 1);
        addRoomRecords(db, u"2"_s, u"201"_s);
        addResident(db, u"2004004"_s, u"赵六"_s, u"2"_s, u"201"_s, u"1"_s);
        db.insert(u"RepairPri"_s, {u"学号"_s, u"姓名"_s, u"维修日期"_s}, {u"2004004"_s, u"赵六"_s, u"2005-02-02"_s});
        addHistory(db, u"2004004"_s, u"赵六"_s);
    });
    m_conn = &connection();
    // Date and reason are set once here; checks empties the reason where a row needs it.
    setDate(*m_form, Id::Date, QDate(2006, 7, 1));
    setText(*m_form, Id::Reason, u"毕业"_s);
}

void TestQianRoom::checkOut(const QString& studentNo, const QString& name, const char16_t* button) {
    setTexts(*m_form, {{Id::StudentNo, studentNo}, {Id::Name, name}});
    click(*m_form, button);
}

void TestQianRoom::checks_data() {
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("message");

    const QString StudentNo = id(Id::StudentNo), Name = id(Id::Name), Reason = id(Id::Reason);
    // Fields are checked number, then name, then reason; each row empties the fields from its own
    // onward, so the first empty one decides the message.
    QTest::newRow("all empty: student number")
        << QStringList{StudentNo, Name, Reason} << u"请您输入要迁出宿舍的学生的学号！"_s;
    QTest::newRow("name before reason") << QStringList{Name, Reason} << u"请您输入要迁出宿舍的学生的姓名！"_s;
    QTest::newRow("reason") << QStringList{Reason} << u"请您输入要迁出宿舍的学生的迁出原因！"_s;
}

void TestQianRoom::checks() {
    QFETCH(QStringList, emptied);
    QFETCH(QString, message);

    // Starts from a valid student so only the emptied fields can cause the refusal.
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

// The refusal in its box from either button; the cases of the rule: tests/register/test_checkout.
void TestQianRoom::unknownStudents_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");

    QTest::newRow("wrong name") << u"2004001"_s << u"李四"_s;
}

void TestQianRoom::unknownStudents() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);

    const QStringList before = snapshot(*m_conn);
    // Both buttons must refuse alike; the snapshot taken before the loop shows neither wrote
    // anything.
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
    // Each question asked offers Yes and No.
    for (int i = 0; i < answers.size(); ++i)
        QCOMPARE(answerer.records().at(i).buttons, QMessageBox::Yes | QMessageBox::No);
    if (texts.last() != Kept) {
        QCOMPARE(snapshot(*m_conn), before);
        return;
    }
    QCOMPARE(answerer.records().last().icon, QMessageBox::Warning);
    // Only 赵六's private repair remains: 张三's RepairPri row went with his check-out.
    QCOMPARE(database().column(u"select 学号 from RepairPri"_s), QStringList{u"2004004"_s});
    // An empty Row means 张三 is no longer a resident.
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}), zorv::Row());
}

void TestQianRoom::oneOfTwoResidents() {
    MessageBoxAnswerer answerer;
    checkOut(u"2004002"_s, u"李四"_s, Id::KeepRecord);
    // 李四 has no repair of his own; his room has one.
    QCOMPARE(answerer.texts(), QStringList({RoomRepairs, Kept}));

    // Stored with a record kept (what it holds: tests/register/test_checkout).
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004002"_s}}), zorv::Row());
    // The reason filled in by init is stored with the kept record.
    QCOMPARE(dbValue(*m_conn, u"StudentQian"_s, {{u"学号"_s, u"2004002"_s}}, u"迁出原因"_s), u"毕业"_s);
    // The fields keep what was typed.
    QCOMPARE(text(*m_form, Id::StudentNo), u"2004002"_s);
    QCOMPARE(text(*m_form, Id::Reason), u"毕业"_s);
}

void TestQianRoom::keptRecordOnlyOnce() {
    MessageBoxAnswerer answerer;
    checkOut(u"2004003"_s, u"王五"_s, Id::KeepRecord);
    QCOMPARE(answerer.texts(), QStringList{Kept});
    // Back in the same bed, then out again with a record: refused whatever is answered.
    addResident(*m_conn, u"2004003"_s, u"王五"_s, u"1"_s, u"109"_s, u"1"_s);
    m_conn->execute({u"update NumRoom set 入住人数=1, 空缺人数=3 where 房间号码='109'"_s, {}});
    const QStringList before = snapshot(*m_conn);
    // The refusal comes whether Yes or No is answered, and nothing is written either way.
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
    answerer.expect(QMessageBox::No); // the count asked first: No changes nothing
    checkOut(u"2004003"_s, u"王五"_s, Id::DeleteRecord);
    // DeleteRecord asks about the one existing StudentQian row before writing.
    QCOMPARE(answerer.texts(), QStringList{u"将删除 1 条迁出记录，确定吗？"_s});
    QCOMPARE(answerer.records().first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(snapshot(*m_conn), before);
    answerer.clear();
    checkOut(u"2004003"_s, u"王五"_s, Id::DeleteRecord);
    QCOMPARE(answerer.texts(), (QStringList{u"将删除 1 条迁出记录，确定吗？"_s, Deleted}));
    QCOMPARE(answerer.records().last().icon, QMessageBox::Warning);
    // StudentQian still holds one row after the DeleteRecord check-out, and 王五 is no longer a
    // resident.
    QCOMPARE(database().count(u"StudentQian"_s), 1);
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004003"_s}}), zorv::Row());
}

void TestQianRoom::keysDoNothing() {
    setTexts(*m_form, {{Id::StudentNo, u"2004003"_s}, {Id::Name, u"王五"_s}});
    MessageBoxAnswerer answerer;
    press(*m_form, Id::Reason, Qt::Key_Return);
    press(*m_form, Id::Reason, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    // All four residents are still there.
    QCOMPARE(database().count(u"StudentInfo"_s), 4);
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

// 赵六, the only resident of 2/201 (flag 是), leaves: every write of both buttons can fail.
QList<FailureCase> TestQianRoom::failureCases() {
    // Each action checks 赵六 out with one button; KeepRecord cases number the tables 1 to 9,
    // DeleteRecord cases list three tables, numbered 1, 5 and 8.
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
