/*
 * Seeds a database through recorded check-ins and one room change, then opens the audit dialog on
 * it and checks its query, filters, permission gate and detail view. Each seeded write runs logged
 * in as a named clerk, inside a transaction, while an AuditLog::Recording is alive. init opens a
 * freshly seeded form before every test and cleanup logs out after it. The tests reach the dialog
 * only through widget ids, message box answers and list cells.
 */
#include "data/AuditLog.h"
#include "data/Recordset.h"
#include "data/Session.h"
#include "data/Transaction.h"
#include "forms/shell/CAuditDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QDialog>
#include <QScopeGuard>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CAuditDlg::Id;
using Role = zorv::Accounts::Role;

namespace {

// Writes a row as an action of `user` would, recorded in the trail.
void recorded(zorv::Connection& db, const QString& user, const std::function<void()>& writes) {
    zorv::Session::logIn({user, Role::Clerk});
    // The guard logs out even when the writes throw, so a failing seed leaves no session behind.
    const auto loggedOut = qScopeGuard([] { zorv::Session::logOut(); });
    zorv::Transaction tx(db);
    // The recording is created inside the transaction and is still alive when the transaction
    // commits.
    const zorv::AuditLog::Recording recording(db, u"入住登记"_s, u"入  住"_s);
    writes();
    tx.commit();
}

// Two check-ins by two accounts, then li's room changed by wang.
void seed(zorv::Connection& db) {
    const auto checkIn = [&db](const QString& no, const QString& name) {
        // The filter is on a key no seeded student has, so the recordset starts empty and addNew
        // appends the only row.
        zorv::Recordset rs(db, zorv::Query::table(u"StudentInfo"_s).where(u"学号"_s, u"none"_s));
        rs.addNew();
        rs.put({{u"学号"_s, no}, {u"姓名"_s, name}, {u"栋号"_s, u"1"_s}, {u"房间号码"_s, u"108"_s}});
        rs.update();
    };
    recorded(db, u"li"_s, [&] { checkIn(u"2004001"_s, u"张三"_s); });
    recorded(db, u"li"_s, [&] { checkIn(u"2004002"_s, u"李四"_s); });
    recorded(db, u"wang"_s, [&] { checkIn(u"2004003"_s, u"王五"_s); });
    // This fourth action makes the trail, newest first: 2004002 (room 108 to 109), 2004003,
    // 2004002, 2004001.
    recorded(db, u"wang"_s, [&db] {
        zorv::Recordset rs(db, zorv::Query::table(u"StudentInfo"_s).where(u"学号"_s, u"2004002"_s));
        rs.putCollect(u"房间号码"_s, u"109"_s);
        rs.update();
    });
}

} // namespace

class TestAudit : public FormSuiteBase {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_form = &open<zorv::CAuditDlg>(seed); }
    void cleanup() { zorv::Session::logOut(); }
    void listsNewestFirstByFilter_data();
    void listsNewestFirstByFilter();
    void administratorsOnly();
    void openedRowShowsTheChange();

private:
    QStringList listed(const QString& column);
    zorv::CAuditDlg* m_form = nullptr;
};

// Reads one column of every listed row, in display order.
QStringList TestAudit::listed(const QString& column) {
    QStringList out;
    for (int row = 0; row < rowCount(*m_form, Id::List); ++row)
        out.append(listCell(*m_form, Id::List, row, column));
    return out;
}

void TestAudit::listsNewestFirstByFilter_data() {
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QStringList>("keys"); // the rows' keys, in the order listed
    QTest::newRow("today, all") << Texts{} << QStringList{u"2004002"_s, u"2004003"_s, u"2004002"_s, u"2004001"_s};
    QTest::newRow("one account") << Texts{{id(Id::User), u"wang"_s}} << QStringList{u"2004002"_s, u"2004003"_s};
    QTest::newRow("one student") << Texts{{id(Id::StudentNo), u"2004002"_s}} << QStringList{u"2004002"_s, u"2004002"_s};
    // The room filter joins building and room; only the room change has room 109, because the
    // check-ins all wrote 108.
    QTest::newRow("one room") << Texts{{id(Id::Room), u"1-109"_s}} << QStringList{u"2004002"_s};
    // The filters combine: li never touched 2004003, so nothing matches and the no-records message
    // appears.
    QTest::newRow("account and student") << Texts{{id(Id::User), u"li"_s}, {id(Id::StudentNo), u"2004003"_s}} << QStringList{};
}

void TestAudit::listsNewestFirstByFilter() {
    QFETCH(Texts, typed);
    QFETCH(QStringList, keys);
    setTexts(*m_form, typed);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(listed(u"行键"_s), keys);
    QCOMPARE(answerer.texts(), keys.isEmpty() ? QStringList{u"没有符合条件的操作记录！"_s} : QStringList{});
    if (!keys.isEmpty())
        QVERIFY(listed(u"时间"_s).first().startsWith(QDate::currentDate().toString(Qt::ISODate)));
}

void TestAudit::administratorsOnly() {
    MessageBoxAnswerer answerer;
    // A clerk is refused with the permission message and the list stays empty; an administrator
    // then sees all four rows.
    zorv::Session::logIn({u"li"_s, Role::Clerk});
    click(*m_form, Id::Query);
    QCOMPARE(answerer.texts(), QStringList{u"当前用户没有权限执行此操作（需要：管理员）"_s});
    QCOMPARE(rowCount(*m_form, Id::List), 0);
    zorv::Session::logIn({u"boss"_s, Role::Administrator});
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, Id::List), 4);
}

void TestAudit::openedRowShowsTheChange() {
    click(*m_form, Id::Query);
    // Row 0 is the newest entry, which is the room change.
    m_form->findChild<zorv::ResultList*>(id(Id::List))->selectRow(0);
    click(*m_form, Id::Open);
    auto* detail = m_form->findChild<QDialog*>(id(Id::Detail));
    QVERIFY(detail && detail->isVisible());
    auto* table = detail->findChild<QTableWidget*>(id(Id::Changes));
    QStringList changed;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Changed fields are the rows whose first cell starts with "* "; columns 0, 1 and 2 hold
        // field, old value and new value.
        if (table->item(row, 0)->text().startsWith(u"* "_s))
            changed.append(table->item(row, 0)->text() + u": "_s + table->item(row, 1)->text() + u" -> "_s +
                           table->item(row, 2)->text());
    }
    QCOMPARE(changed, QStringList{u"* 房间号码: 108 -> 109"_s});
}

QTEST_MAIN(TestAudit)
#include "test_audit.moc"
