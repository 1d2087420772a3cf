/*
 * Checks the role rules of several forms by logging in as each role and performing each action
 * through its own form. matrix_data crosses three roles with the six entries of Actions and works
 * out from each entry's need whether a refusal text is expected. matrix runs the action and
 * compares database snapshots taken before and after. A refused action must show only the refusal
 * and leave the database unchanged; an allowed writing action must change it and leave an audit
 * entry naming the user. cleanup logs out, so no role carries over into the next row.
 */
#include "data/Session.h"
#include "forms/fees/CSetStdDlg.h"
#include "forms/queries/CSelectPersonDlg.h"
#include "forms/residence/CComeRoomDlg.h"
#include "forms/residence/CQianDelDlg.h"
#include "forms/residence/CQianRoomDlg.h"
#include "tests/forms/FormKit.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace formtest;
using Role = zorv::Accounts::Role;

namespace {

// A form of its own for one action, shown, on the suite's connection.
template <class F> std::unique_ptr<F> shown(zorv::Connection& db) {
    // The form lives only while the action runs; it is destroyed when the caller's pointer goes
    // out of scope.
    auto form = std::make_unique<F>(db);
    form->show();
    return form;
}

// Each action as a user does it, through its form, with every question answered yes.
using Act = std::function<void(zorv::Connection&)>;

void checkIn(zorv::Connection& db) {
    using Id = zorv::CComeRoomDlg::Id;
    auto form = shown<zorv::CComeRoomDlg>(db);
    setTexts(*form, {{Id::StudentNo, u"2004001"_s},
                     {Id::Fee, u"880"_s},
                     {Id::Building, u"1"_s},
                     {Id::Room, u"108"_s},
                     {Id::Bed, u"2"_s}});
    click(*form, Id::CheckIn);
}

// 王九 checked out by one of the form's two buttons.
void checkOut(zorv::Connection& db, const char16_t* button) {
    using Id = zorv::CQianRoomDlg::Id;
    auto form = shown<zorv::CQianRoomDlg>(db);
    setTexts(*form, {{Id::StudentNo, u"2004009"_s}, {Id::Name, u"王九"_s}, {Id::Reason, u"毕业"_s}});
    // Per Actions below, KeepRecord needs a clerk and DeleteRecord an administrator.
    click(*form, button);
}

void batchDelete(zorv::Connection& db) {
    using Id = zorv::CQianDelDlg::Id;
    auto form = shown<zorv::CQianDelDlg>(db);
    setText(*form, Id::Year, u"2003"_s);
    click(*form, Id::Delete);
}

void feeStandards(zorv::Connection& db) {
    using Id = zorv::CSetStdDlg::Id;
    auto form = shown<zorv::CSetStdDlg>(db);
    setTexts(*form, {{Id::WaterPrice, u"2.5"_s}, {Id::PowerPrice, u"0.6"_s}, {Id::Rent, u"800"_s}});
    click(*form, Id::SavePrices);
}

void queryResidents(zorv::Connection& db) {
    using Id = zorv::CSelectPersonDlg::Id;
    auto form = shown<zorv::CSelectPersonDlg>(db);
    setText(*form, Id::Building, u"1"_s);
    click(*form, Id::Query);
    // Building 1 holds the single seeded resident, so an allowed query lists exactly one row.
    QCOMPARE(rowCount(*form, Id::List), 1);
}

struct Action {
    const char* name;
    Act act;
    // Whether an allowed run must change the database and add an audit entry.
    bool writes;
    Role need;
    int okQuestions = 0; // OK/Cancel questions on the way, answered OK (Yes/No ones answer yes)
};
const Action Actions[] = {
    {"check-in", checkIn, true, Role::Clerk},
    {"check-out", [](zorv::Connection& db) { checkOut(db, zorv::CQianRoomDlg::Id::KeepRecord); }, true, Role::Clerk},
    {"check-out deleting the record",
     [](zorv::Connection& db) { checkOut(db, zorv::CQianRoomDlg::Id::DeleteRecord); }, true, Role::Administrator},
    {"batch delete", batchDelete, true, Role::Administrator},
    {"fee standards", feeStandards, true, Role::Administrator, 2},
    {"query", queryResidents, false, Role::Viewer},
};

} // namespace

// Who may do what, through the real forms: each role against each kind of action.
class TestRoles : public FormSuiteBase {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { zorv::Session::logOut(); }
    void matrix_data();
    void matrix();
};

void TestRoles::init() {
    // The suite's own form is not used: each action opens its form.
    open<zorv::CSelectPersonDlg>([](zorv::Connection& db) {
        // Seeds what the actions read: 王九 in room 1/108 for check-out and the query, and a
        // StudentQian row of year 2003 for batch delete.
        addRoom(db, u"1"_s, u"108"_s, 4, 1);
        addResident(db, u"2004009"_s, u"王九"_s, u"1"_s, u"108"_s, u"1"_s);
        db.insert(u"StudentQian"_s, {u"学号"_s, u"姓名"_s, u"年度"_s}, {u"2003001"_s, u"赵一"_s, u"2003"_s});
    });
}

void TestRoles::matrix_data() {
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("refusal"); // empty: allowed

    const QString needClerk = u"当前用户没有权限执行此操作（需要：操作员）"_s;
    const QString needAdmin = u"当前用户没有权限执行此操作（需要：管理员）"_s;
    const std::pair<const char*, Role> roles[] = {
        {"viewer", Role::Viewer}, {"clerk", Role::Clerk}, {"administrator", Role::Administrator}};
    for (const auto& [roleName, role] : roles)
        for (int i = 0; i < int(std::size(Actions)); ++i) {
            const Action& action = Actions[i];
            // The roles are compared as enum values, which assumes the order viewer, clerk,
            // administrator; for example, a clerk running batch delete falls below Administrator
            // and expects the administrator text.
            const bool allowed = int(role) >= int(action.need);
            QTest::addRow("%s %s", roleName, action.name)
                << int(role) << i << (allowed ? QString() : action.need == Role::Clerk ? needClerk : needAdmin);
        }
}

void TestRoles::matrix() {
    QFETCH(int, role);
    QFETCH(int, action);
    QFETCH(QString, refusal);
    const auto& [name, act, writes, need, okQuestions] = Actions[action];
    // The user name logged in here is the one later looked for in AuditLog.
    zorv::Session::logIn({u"someone"_s, Role(role)});
    const QStringList before = snapshot(connection());
    MessageBoxAnswerer answerer;
    // OK answers are queued only for allowed runs, since a refused action must refuse before
    // asking anything.
    if (refusal.isEmpty())
        for (int i = 0; i < okQuestions; ++i)
            answerer.expect(QMessageBox::Ok);
    act(connection());
    if (!refusal.isEmpty()) {
        // Refused before any question, and nothing written, the trail included.
        QCOMPARE(answerer.texts(), QStringList{refusal});
        QCOMPARE(snapshot(connection()), before);
        return;
    }
    // An allowed action must show no permission refusal anywhere; on failure the message prints
    // every text shown.
    QVERIFY2(!answerer.texts().join(u'\n').contains(u"没有权限"_s), qPrintable(answerer.texts().join(u'\n')));
    if (writes) {
        QVERIFY(snapshot(connection()) != before);
        QVERIFY(database().column(u"select 用户 from AuditLog"_s).contains(u"someone"_s));
    } else {
        QCOMPARE(snapshot(connection()), before);
    }
}

QTEST_MAIN(TestRoles)
#include "test_roles.moc"
