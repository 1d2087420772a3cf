/*
 * Exercises the batch-delete form for checked-out records against a seeded StudentQian table. init
 * seeds five rows before each test through open, and names reads back the survivors. The
 * data-driven deletes test fills number, name and year, clicks Delete, then compares the sequence
 * of message boxes and the rows left. Other tests cover answering No to the count question, keys
 * that must trigger nothing, the administrator check with its audit row, and how a deletion here
 * lets the check-out form keep a record again. failureCases gives the base suite one Delete action
 * paired with StudentQian.
 */
#include "forms/residence/CQianDelDlg.h"

#include "data/Session.h"
#include "forms/residence/CQianRoomDlg.h"
#include "register/BatchDelete.h"
#include "tests/forms/FormKit.h"
#include "tests/forms/ResidenceSeed.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CQianDelDlg::Id;

namespace {

// Expected only when all three conditions are empty: the "number alone" and "name alone" rows
// delete with a blank year.
const QString NoYear = u"请您输入要删除的学生的年度！"_s;
// Shown with a Question icon when the conditions match no row; nothing is removed and no count
// question comes first.
const QString NoRecord = u"没有你要迁出的学生记录，请检查你输入的条件是否正确！"_s;
// Success message, which the deletes rows expect with a Warning icon rather than Information.
const QString Done = u"已经成功删除！"_s;

// Fills only number, name, year and a fixed check-out date; the tests here match on the first
// three.
void addCheckedOut(zorv::Connection& db, const QString& studentNo, const QString& name, const QString& year) {
    db.insert(u"StudentQian"_s, {u"学号"_s, u"姓名"_s, u"年度"_s, u"迁出日期"_s},
              {studentNo, name, year, u"2006-07-01"_s});
}

} // namespace

// Checked-out records: 2004001 twice (张三, 张三丰) and 2004002 李四 of 2004, 2005001 王五 of
// 2005, and D'Arcy with an apostrophe in every value.
class TestQianDel : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void deletes_data();
    void deletes();
    void keysDoNothing();
    void noToTheCountLeavesEveryRow();
    void deleteIsTheAdministrators();
    void keepRecordAcceptedAgainAfterDelete();

private:
    QList<FailureCase> failureCases() override;
    QStringList names();

    zorv::CQianDelDlg* m_form = nullptr;
};

// Five rows: two share 2004001 so a number-only delete removes two, and the last puts apostrophes
// in number, name and year so quoted conditions must match literally.
void TestQianDel::init() {
    m_form = &open<zorv::CQianDelDlg>([](zorv::Connection& db) {
        addCheckedOut(db, u"2004001"_s, u"张三"_s, u"2004"_s);
        addCheckedOut(db, u"2004001"_s, u"张三丰"_s, u"2004"_s);
        addCheckedOut(db, u"2004002"_s, u"李四"_s, u"2004"_s);
        addCheckedOut(db, u"2005001"_s, u"王五"_s, u"2005"_s);
        addCheckedOut(db, u"2005'02"_s, u"D'Arcy"_s, u"2005'"_s);
    });
}

// Ordered by number then name for stable output; deletes sorts again before comparing.
QStringList TestQianDel::names() {
    return database().column(u"select 姓名 from StudentQian order by 学号, 姓名"_s);
}

void TestQianDel::deletes_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QStringList>("left");

    // Every seeded name, the expected survivors of any row that deletes nothing.
    const QStringList all{u"张三"_s, u"张三丰"_s, u"李四"_s, u"王五"_s, u"D'Arcy"_s};
    const auto Q = QMessageBox::Question;
    const auto W = QMessageBox::Warning;
    QTest::newRow("all empty") << QString() << QString() << QString() << NoYear << Q << all;
    QTest::newRow("year alone") << QString() << QString() << u"2004"_s << Done << W
                                << QStringList{u"王五"_s, u"D'Arcy"_s};
    // 2004001 matches both 张三 and 张三丰, so two rows go and three remain.
    QTest::newRow("number alone, two check-outs")
        << u"2004001"_s << QString() << QString() << Done << W << QStringList{u"李四"_s, u"王五"_s, u"D'Arcy"_s};
    // Name matching is exact: 张三 goes but 张三丰 stays.
    QTest::newRow("name alone") << QString() << u"张三"_s << QString() << Done << W
                                << QStringList{u"张三丰"_s, u"李四"_s, u"王五"_s, u"D'Arcy"_s};
    QTest::newRow("all three") << u"2004001"_s << u"张三丰"_s << u"2004"_s << Done << W
                               << QStringList{u"张三"_s, u"李四"_s, u"王五"_s, u"D'Arcy"_s};
    QTest::newRow("year matching nothing") << QString() << QString() << u"1999"_s << NoRecord << Q << all;
    QTest::newRow("number and a year of another") << u"2005001"_s << QString() << u"2004"_s << NoRecord << Q << all;
    // The trailing blank is not trimmed, so no 2004 row matches.
    QTest::newRow("year with a trailing blank") << QString() << QString() << u"2004 "_s << NoRecord << Q << all;
    // A year written like an SQL condition matches nothing and removes nothing.
    QTest::newRow("hostile year") << QString() << QString() << u"' OR '1'='1"_s << NoRecord << Q << all;
    QTest::newRow("apostrophes match exactly") << u"2005'02"_s << u"D'Arcy"_s << u"2005'"_s << Done << W
                                               << QStringList{u"张三"_s, u"张三丰"_s, u"李四"_s, u"王五"_s};
}

void TestQianDel::deletes() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);
    QFETCH(QString, year);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QStringList, left);

    setTexts(*m_form, {{Id::StudentNo, studentNo}, {Id::Name, name}, {Id::Year, year}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Delete);
    // What would go is counted and asked about first; nothing matching asks nothing.
    const qsizetype removed = 5 - left.size();
    QStringList texts{message};
    if (removed > 0)
        texts.prepend(zorv::checkout::removalQuestion(removed));
    QCOMPARE(answerer.texts(), texts);
    QCOMPARE(answerer.records().last().icon, icon);
    // Whatever the outcome, the last box offers only Ok.
    QCOMPARE(answerer.records().last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Both lists are sorted so row order plays no part in the comparison.
    QStringList expected = left;
    std::ranges::sort(expected);
    QStringList remaining = names();
    std::ranges::sort(remaining);
    QCOMPARE(remaining, expected);
    // The conditions stay for another try.
    QCOMPARE(text(*m_form, Id::Year), year);
}

// Return and Escape in the year field neither close the form nor delete anything; only Close hides
// it.
void TestQianDel::keysDoNothing() {
    setText(*m_form, Id::Year, u"2004"_s);
    MessageBoxAnswerer answerer;
    press(*m_form, Id::Year, Qt::Key_Return);
    press(*m_form, Id::Year, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(database().count(u"StudentQian"_s), 5);
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

void TestQianDel::noToTheCountLeavesEveryRow() {
    // Snapshot of every table, compared after answering No to show nothing at all was written.
    const QStringList before = snapshot(connection());
    setText(*m_form, Id::Year, u"2004"_s);
    MessageBoxAnswerer answerer;
    answerer.expect(QMessageBox::No);
    click(*m_form, Id::Delete);
    // Year 2004 matches 张三, 张三丰 and 李四, hence a count of 3, offered with Yes and No.
    QCOMPARE(answerer.texts(), QStringList{u"将删除 3 条迁出记录，确定吗？"_s});
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(snapshot(connection()), before);
}

// A clerk is refused before the count, and nothing is written; an administrator deletes.
void TestQianDel::deleteIsTheAdministrators() {
    const QStringList before = snapshot(connection());
    setText(*m_form, Id::Year, u"2005"_s);
    MessageBoxAnswerer answerer;
    // Logs out when the test ends, even after a failed QCOMPARE returns early, so the role does
    // not carry into the next test.
    const auto loggedOut = qScopeGuard([] { zorv::Session::logOut(); });
    zorv::Session::logIn({u"clerk"_s, zorv::Accounts::Role::Clerk});
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts(), QStringList{u"当前用户没有权限执行此操作（需要：管理员）"_s});
    QCOMPARE(snapshot(connection()), before);
    zorv::Session::logIn({u"boss"_s, zorv::Accounts::Role::Administrator});
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts().last(), Done);
    // Year 2005 matches only 王五, since D'Arcy's year is 2005', so four rows remain.
    QCOMPARE(names().size(), 4);
    // One audit row, for the administrator; the clerk's refused attempt wrote none.
    QCOMPARE(database().column(u"select 用户 from AuditLog"_s), QStringList{u"boss"_s});
}

// A kept record blocks a second keep-record check-out until it is deleted here.
void TestQianDel::keepRecordAcceptedAgainAfterDelete() {
    addRoom(connection(), u"1"_s, u"108"_s, 2, 1);
    addResident(connection(), u"2004002"_s, u"李四"_s, u"1"_s, u"108"_s, u"1"_s);
    // A second form on the same connection, so it sees the 2004002 row seeded for this form.
    zorv::CQianRoomDlg checkOut(connection());
    checkOut.show();
    QVERIFY(QTest::qWaitForWindowExposed(&checkOut));
    using CheckOutId = zorv::CQianRoomDlg::Id;
    setTexts(checkOut,
             {{CheckOutId::StudentNo, u"2004002"_s}, {CheckOutId::Name, u"李四"_s}, {CheckOutId::Reason, u"退学"_s}});
    MessageBoxAnswerer answerer;
    // Refused because 2004002 already has a checked-out row.
    click(checkOut, CheckOutId::KeepRecord);
    QCOMPARE(
        answerer.texts().last(),
        u"您要迁出的学生已经存在于迁出记录中不可以重复迁出，如果确定要迁出的话，请先在批量删除中将此学生的记录删除！"_s);

    // Number and name without a year are enough to delete 李四's row.
    setTexts(*m_form, {{Id::StudentNo, u"2004002"_s}, {Id::Name, u"李四"_s}});
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts().last(), Done);
    // The same check-out now succeeds, stores the reason typed above and leaves StudentInfo empty,
    // since 李四 was its only resident.
    click(checkOut, CheckOutId::KeepRecord);
    QCOMPARE(answerer.texts().last(), u"已经成功迁出！"_s);
    QCOMPARE(dbValue(connection(), u"StudentQian"_s, {{u"学号"_s, u"2004002"_s}}, u"迁出原因"_s), u"退学"_s);
    QCOMPARE(database().count(u"StudentInfo"_s), 0);
}

QList<FailureCase> TestQianDel::failureCases() {
    // The action deletes the three 2004 rows; the base suite pairs it with StudentQian and 1.
    return {{"StudentQian", 1, [this] {
                 setText(*m_form, Id::Year, u"2004"_s);
                 click(*m_form, Id::Delete);
             }}};
}

QTEST_MAIN(TestQianDel)
#include "test_qiandel.moc"
