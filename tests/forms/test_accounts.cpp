/*
 * Tests for the accounts and the forms that use them: Argon2id hashing through libsodium, login
 * with failure counts and growing waits, the login dialog, user management and password change.
 * main runs five suites in turn under one QApplication. Each suite's initTestCase chains a message
 * handler, so every logged message lands in one shared list. The last suite then checks that list
 * for the test passwords. Each test function first drops the hash cost to libsodium's minimum, and
 * tests that need time hold the accounts' clock still with a TestClock.
 */
#include "FormKit.h"

#include "data/Accounts.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Session.h"
#include "data/Transaction.h"
#include "forms/shell/AccountTexts.h"
#include "forms/shell/CPasswordDlg.h"
#include "forms/shell/CUserDlg.h"
#include "shell/CLoginDialog.h"
#include "tests/support/FailingConnection.h"
#include "ui/ResultList.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sodium.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace formtest;
namespace A = zorv::Accounts;
using zorv::CLoginDialog;

namespace {

const QString AdminPassword = u"Adm1n-secret"_s;
const QString ClerkPassword = u"Cl3rk-secret"_s;
const QString NewPassword = u"N3w-password"_s;

// Every message the toolkit or the program logs during the run, to look for secrets.
QStringList& logged() {
    // A function-local static lives for the whole run, so messages from every suite add up here
    // for the final check.
    static QStringList lines;
    return lines;
}
QtMessageHandler& testLibHandler() {
    // The handler that was installed before keepMessage; null means nothing to forward to.
    static QtMessageHandler handler = nullptr;
    return handler;
}
// Keeps the text, then forwards it so the test library still prints and counts messages as usual.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged().append(text);
    if (testLibHandler())
        testLibHandler()(type, context, text);
}
// Called as each suite starts, after the test library installed its own handler.
void captureLog() {
    // qInstallMessageHandler returns the previous handler, which keepMessage then calls after
    // recording.
    testLibHandler() = qInstallMessageHandler(keepMessage);
}

// Tests hash at the cheapest cost; the interactive cost is checked once, in the rehash test.
void cheapHashes() {
    // Reset before every test function, because rehashWhenCostRaised leaves the cost at the
    // interactive level.
    A::setHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
}

// Both accounts are added in one transaction. boss becomes the administrator and clerk a clerk,
// each with the password given twice as the repeat.
void seedAccounts(zorv::Connection& db) {
    zorv::Transaction tx(db);
    A::add(db, u"boss"_s, AdminPassword, AdminPassword, A::Role::Administrator);
    A::add(db, u"clerk"_s, ClerkPassword, ClerkPassword, A::Role::Clerk);
    tx.commit();
}

QString storedHash(zorv::Connection& db, const QString& name) {
    return dbValue(db, A::Table, zorv::Row{{A::NameColumn, name}}, A::HashColumn);
}

// The accounts' clock, held still by the test and moved on by hand.
class TestClock {
public:
    // The lambda captures this, which is why copying is deleted: a copy would leave the accounts
    // reading the original's time. The destructor installs an empty function so later tests see no
    // test clock.
    TestClock() {
        A::setClock([this] { return m_now; });
    }
    ~TestClock() { A::setClock({}); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    // Time moves only here; between calls every attempt sees the same instant.
    void advance(std::chrono::seconds by) { m_now = m_now.addSecs(by.count()); }
    QDateTime now() const { return m_now; }

private:
    // A fixed instant in UTC keeps every stored time independent of the machine's zone.
    QDateTime m_now{QDate(2026, 3, 2), QTime(8, 0), Qt::UTC};
};

QString accountValue(zorv::Connection& db, const QString& name, const QString& column) {
    return dbValue(db, A::Table, zorv::Row{{A::NameColumn, name}}, column);
}

// What the register holds about logins: the accounts' rows and the unknown names' count.
QStringList loginRecords(zorv::Connection& db) {
    // Every column of every row of both tables as "column=value". Two calls compare equal only
    // when no login state changed between them.
    QStringList out;
    for (const QString& table : {A::Table, A::UnknownNamesTable})
        for (zorv::Recordset rs(db, zorv::Query::table(table)); !rs.eof(); rs.moveNext())
            for (const auto& [column, value] : rs.row())
                out.append(column + u'=' + value.toText());
    return out;
}

// Wrong passwords for the name until it has failed `times` times in a row.
A::LogInResult fail(zorv::Connection& db, const QString& name, int times) {
    // Returns the result of the last attempt, so the caller sees the wait that attempt started.
    // With times zero it is the default-constructed result.
    A::LogInResult last;
    for (int i = 0; i < times; ++i)
        last = A::logIn(db, name, u"not-the-password"_s);
    return last;
}

// Plain substring search; a single hit of any of the three passwords fails.
bool noSecretIn(const QStringList& texts) {
    for (const QString& text : texts)
        for (const QString& secret : {AdminPassword, ClerkPassword, NewPassword})
            if (text.contains(secret))
                return false;
    return true;
}

} // namespace

// ---- the accounts themselves -------------------------------------------------------

class TestAccountData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installed here because the test library has already set its own handler by the time
    // initTestCase runs.
    void initTestCase() { captureLog(); }
    void init() { cheapHashes(); }
    void hashesVerifyAndNeverRepeat();
    void rehashWhenCostRaised();
    void logIn_data();
    void logIn();
    void everyRefusalCostsTheSame_data();
    void everyRefusalCostsTheSame();
    void waitsGrowToTheCap_data();
    void waitsGrowToTheCap();
    void waitRefusesEvenTheRightPassword();
    void waitHoldsOnAnotherConnection();
    void unknownNamesAreCountedNeverWait();
    void unlockEndsTheWait();
    void firstAccountIsAdministrator();
};

// The two hashes of one password differ, so each carries its own salt. Both verify, and neither
// holds the plain password.
void TestAccountData::hashesVerifyAndNeverRepeat() {
    const QString first = A::hash(AdminPassword);
    const QString second = A::hash(AdminPassword);
    QVERIFY(first != second);
    QVERIFY(first.startsWith(u"$argon2id$"_s));
    QVERIFY(A::verify(first, AdminPassword));
    QVERIFY(A::verify(second, AdminPassword));
    QVERIFY(!A::verify(first, ClerkPassword));
    QVERIFY(!first.contains(AdminPassword));
}

// The stored hash was made at the cheap cost, so raising the cost makes it stale. A successful
// login then stores a new hash at the current cost, which verifies and is no longer stale.
void TestAccountData::rehashWhenCostRaised() {
    TestDatabase db;
    seedAccounts(db.connection());
    const QString cheap = storedHash(db.connection(), u"boss"_s);
    A::setHashCost(A::interactiveCost());
    QVERIFY(A::needsRehash(cheap));

    QVERIFY(A::logIn(db.connection(), u"boss"_s, AdminPassword));

    const QString renewed = storedHash(db.connection(), u"boss"_s);
    QVERIFY(renewed != cheap);
    QVERIFY(!A::needsRehash(renewed));
    QVERIFY(A::verify(renewed, AdminPassword));
}

// The failures column is boss's stored count afterwards, as text. A wrong name, the name in other
// case and empty input all leave boss at 0, so names match case-sensitively and count against no
// account.
void TestAccountData::logIn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("failures"); // of boss afterwards
    QTest::newRow("right") << u"boss"_s << AdminPassword << true << u"0"_s;
    QTest::newRow("wrong password") << u"boss"_s << ClerkPassword << false << u"1"_s;
    QTest::newRow("wrong name") << u"bos"_s << AdminPassword << false << u"0"_s;
    QTest::newRow("name in other case") << u"BOSS"_s << AdminPassword << false << u"0"_s;
    QTest::newRow("empty") << QString() << QString() << false << u"0"_s;
}

void TestAccountData::logIn() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, failures);
    TestDatabase db;
    seedAccounts(db.connection());

    const A::LogInResult result = A::logIn(db.connection(), name, password);

    QCOMPARE(bool(result), accepted);
    // No row fails often enough to start a wait, so every attempt here reports 0s.
    QCOMPARE(result.wait, 0s);
    const zorv::Row key{{A::NameColumn, u"boss"_s}};
    QCOMPARE(dbValue(db.connection(), A::Table, key, A::FailuresColumn), failures);
    // The last-login column is filled exactly when the attempt was accepted.
    QCOMPARE(dbValue(db.connection(), A::Table, key, A::LastLoginColumn).isEmpty(), !accepted);
    if (accepted) {
        // result.account is only read when accepted.
        QCOMPARE(result.account->name, u"boss"_s);
        QCOMPARE(result.account->role, A::Role::Administrator);
    }
}

// What an attempt costs must not tell an unknown name from a known one, nor a wait
// from a wrong password: the same Argon2id work and the same writes each time, each
// changing what is stored (a row written back unchanged costs the file engine nothing).
void TestAccountData::everyRefusalCostsTheSame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("waiting"); // boss failed enough to wait beforehand
    QTest::addColumn<bool>("accepted");
    QTest::newRow("unknown name") << u"nobody"_s << AdminPassword << false << false;
    QTest::newRow("known name, wrong password") << u"boss"_s << ClerkPassword << false << false;
    QTest::newRow("waiting, right password") << u"boss"_s << AdminPassword << true << false;
    QTest::newRow("waiting, wrong password") << u"boss"_s << ClerkPassword << true << false;
    QTest::newRow("right password") << u"boss"_s << AdminPassword << false << true;
}

// The waiting rows first drive boss to FailuresBeforeWait failures, which must start FirstWait.
// The clock then moves a second, so a time written by the attempt differs from any already stored
// and the changed-records check can see the write. Each attempt must cost exactly one hash, make
// one write through the counting connection and change the stored login records.
void TestAccountData::everyRefusalCostsTheSame() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, waiting);
    QFETCH(bool, accepted);
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    if (waiting)
        QCOMPARE(fail(db.connection(), u"boss"_s, A::FailuresBeforeWait).wait, A::FirstWait);
    clock.advance(1s);
    FailingConnection counted(db.connection());
    counted.failWrite(0); // counts from here
    // hashWork is a running count, so only the difference across the one attempt is checked.
    const quint64 before = A::hashWork();
    const QStringList stored = loginRecords(db.connection());

    const A::LogInResult result = A::logIn(counted, name, password);

    QCOMPARE(bool(result), accepted);
    QCOMPARE(A::hashWork() - before, quint64{1});
    QCOMPARE(counted.writes(), 1);
    QVERIFY(loginRecords(db.connection()) != stored);
}

// Waits start at the fifth failure with 30s and double with each further one: 9 failures give
// 30·2⁴ = 480s. The tenth would give 960s and is capped at 900s, as is every later one.
void TestAccountData::waitsGrowToTheCap_data() {
    QTest::addColumn<int>("failures"); // in a row, each after the wait before it ended
    QTest::addColumn<int>("wait");     // seconds, started by the last of them
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("5") << 5 << 30;
    QTest::newRow("6") << 6 << 60;
    QTest::newRow("7") << 7 << 120;
    QTest::newRow("9") << 9 << 480;
    QTest::newRow("10: capped") << 10 << 900;
    QTest::newRow("40") << 40 << 900;
}

void TestAccountData::waitsGrowToTheCap() {
    QFETCH(int, failures);
    QFETCH(int, wait);
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    A::LogInResult last;
    // Moving the clock by the previous wait before each failure makes every failure land after its
    // wait ended, so each one counts and grows the next wait.
    for (int i = 0; i < failures; ++i) {
        clock.advance(last.wait);
        last = fail(db.connection(), u"boss"_s, 1);
    }

    QCOMPARE(last.wait, std::chrono::seconds(wait));
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::FailuresColumn), QString::number(failures));
    // Stored in UTC, whatever the desk's time zone.
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::WaitUntilColumn),
             wait == 0 ? QString() : clock.now().addSecs(wait).toString(Qt::ISODateWithMs));
}

// After five failures boss waits FirstWait. One second before the end even the right password is
// refused, with 1s left, and the count stays at 5. A second later the same password logs in, which
// clears both count and wait-until. Four more failures then start no wait.
void TestAccountData::waitRefusesEvenTheRightPassword() {
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    fail(db.connection(), u"boss"_s, A::FailuresBeforeWait);

    clock.advance(A::FirstWait - 1s);
    const A::LogInResult refused = A::logIn(db.connection(), u"boss"_s, AdminPassword);
    QVERIFY(!refused);
    QCOMPARE(refused.wait, 1s);
    // Refused while waiting: not one more failure, so the wait does not grow.
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::FailuresColumn), u"5"_s);
    // Other accounts do not wait.
    QVERIFY(A::logIn(db.connection(), u"clerk"_s, ClerkPassword));

    clock.advance(1s);
    QVERIFY(A::logIn(db.connection(), u"boss"_s, AdminPassword));
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::FailuresColumn), u"0"_s);
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::WaitUntilColumn), QString());
    // The login cleared the count: the next failure starts again from one.
    QCOMPARE(fail(db.connection(), u"boss"_s, A::FailuresBeforeWait - 1).wait, 0s);
}

// The wait is the register's: a restarted program or another desk finds it.
void TestAccountData::waitHoldsOnAnotherConnection() {
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    fail(db.connection(), u"boss"_s, A::FailuresBeforeWait);
    clock.advance(A::FirstWait);
    fail(db.connection(), u"boss"_s, 1);

    const auto again = db.connectAgain();
    clock.advance(10s);
    const A::LogInResult refused = A::logIn(*again, u"boss"_s, AdminPassword);
    QVERIFY(!refused);
    QCOMPARE(refused.wait, 2 * A::FirstWait - 10s);
    QCOMPARE(A::list(*again).constFirst().text(A::WaitUntilColumn),
             clock.now().addSecs(50).toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

// Seven failures for a name with no account start no wait and create no account row. Only the
// shared unknown-name count and its last time change, and the clock never moved, so that time
// equals now(). boss's own count stays at 0.
void TestAccountData::unknownNamesAreCountedNeverWait() {
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    QCOMPARE(A::unknownNameFailures(db.connection()).count, qint64{0});

    QCOMPARE(fail(db.connection(), u"nobody"_s, A::FailuresBeforeWait + 2).wait, 0s);

    const A::UnknownNameFailures unknown = A::unknownNameFailures(db.connection());
    QCOMPARE(unknown.count, qint64{A::FailuresBeforeWait + 2});
    QCOMPARE(unknown.last, clock.now());
    QVERIFY(!A::find(db.connection(), u"nobody"_s));
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::FailuresColumn), u"0"_s);
}

// unlock runs inside a transaction and clears boss's count. The right password then logs in at
// once, although the clock has not passed the wait. Unlocking a name with no account throws
// Refused carrying NoSuchUser.
void TestAccountData::unlockEndsTheWait() {
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    fail(db.connection(), u"boss"_s, A::FailuresBeforeWait);

    {
        zorv::Transaction tx(db.connection());
        A::unlock(db.connection(), u"boss"_s);
        tx.commit();
    }
    QCOMPARE(accountValue(db.connection(), u"boss"_s, A::FailuresColumn), u"0"_s);
    QVERIFY(A::logIn(db.connection(), u"boss"_s, AdminPassword));
    try {
        A::unlock(db.connection(), u"nobody"_s);
        QFAIL("an unknown name was unlocked");
    } catch (const A::Refused& refused) {
        QCOMPARE(refused.problem, A::Problem::NoSuchUser);
    }
}

// The first account added to an empty table becomes an administrator even when asked for a clerk;
// the second keeps the role it was given.
void TestAccountData::firstAccountIsAdministrator() {
    TestDatabase db;
    QVERIFY(!A::anyAccount(db.connection()));
    A::add(db.connection(), u"first"_s, AdminPassword, AdminPassword, A::Role::Clerk);
    A::add(db.connection(), u"second"_s, ClerkPassword, ClerkPassword, A::Role::Clerk);
    QCOMPARE(A::find(db.connection(), u"first"_s)->role, A::Role::Administrator);
    QCOMPARE(A::find(db.connection(), u"second"_s)->role, A::Role::Clerk);
}

// ---- the login form ----------------------------------------------------------------

class TestLoginDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { captureLog(); }
    void init() { cheapHashes(); }
    void banner();
    void failuresLookAlikeAndWaitLonger();
    void waitingAccountIsToldItsWait();
    void waitText_data();
    void waitText();
    void rightPasswordLogsIn();
};

// Only a freshly built dialog on an empty register is inspected, with the texts of all its labels
// joined.
void TestLoginDialog::banner() {
    TestDatabase db;
    CLoginDialog login(db.connection());
    QStringList labels;
    for (const QLabel* label : login.findChildren<QLabel*>())
        labels.append(label->text());
    QVERIFY(labels.contains(u"  推荐在1024×768分辨率下运行此程序   "_s));
    QVERIFY(!labels.join(u' ').contains(u"初始密码"_s));
}

// With delays of 40 to 160ms, each failure doubles the next delay up to the cap: 40, 80, 160, 160.
// nextDelayMs is read before each click. Every failure shows the same warning text, whether the
// name exists or not. It clears the password and keeps the button disabled until the delay ends;
// QTRY polls for up to 2000ms.
void TestLoginDialog::failuresLookAlikeAndWaitLonger() {
    TestDatabase db;
    seedAccounts(db.connection());
    CLoginDialog login(db.connection());
    login.setDelays(40, 160);
    login.show();
    MessageBoxAnswerer answerer;
    const QList<std::pair<QString, QString>> tries = {
        {u"boss"_s, ClerkPassword}, {u"nobody"_s, AdminPassword}, {u"clerk"_s, AdminPassword}, {u"x"_s, u"y"_s}};
    QList<int> delays;
    for (const auto& [name, password] : tries) {
        setTexts(login, {{CLoginDialog::Id::Name, name}, {CLoginDialog::Id::Password, password}});
        delays.append(login.nextDelayMs());
        click(login, CLoginDialog::Id::LogIn);
        QVERIFY(!login.isHidden());
        QCOMPARE(text(login, id(CLoginDialog::Id::Password)), QString());
        // The next try is not taken before the wait is over.
        QVERIFY(!isEnabled(login, CLoginDialog::Id::LogIn));
        QTRY_VERIFY_WITH_TIMEOUT(isEnabled(login, CLoginDialog::Id::LogIn), 2000);
    }
    QCOMPARE(delays, (QList<int>{40, 80, 160, 160}));
    QCOMPARE(answerer.texts(), QStringList(tries.size(), CLoginDialog::FailureText));
    QCOMPARE(answerer.records().constFirst().icon, QMessageBox::Warning);
    QVERIFY(!login.account());
}

// One-millisecond delays leave only the account's own wait to hold the user back, and tryLogIn
// first waits for the button to be enabled again. Six failures for an unknown name each get the
// plain text. Boss's fifth failure starts the 30s wait, and its message names 30 seconds. The
// right password 15s later is refused and told 15 seconds.
void TestLoginDialog::waitingAccountIsToldItsWait() {
    TestClock clock;
    TestDatabase db;
    seedAccounts(db.connection());
    CLoginDialog login(db.connection());
    login.setDelays(1, 1);
    login.show();
    MessageBoxAnswerer answerer;
    const auto tryLogIn = [&login](const QString& name, const QString& password) {
        QTRY_VERIFY_WITH_TIMEOUT(isEnabled(login, CLoginDialog::Id::LogIn), 2000);
        setTexts(login, {{CLoginDialog::Id::Name, name}, {CLoginDialog::Id::Password, password}});
        click(login, CLoginDialog::Id::LogIn);
    };
    // An unknown name never waits, however often it fails.
    for (int i = 0; i <= A::FailuresBeforeWait; ++i)
        tryLogIn(u"nobody"_s, AdminPassword);
    for (int i = 0; i < A::FailuresBeforeWait; ++i)
        tryLogIn(u"boss"_s, ClerkPassword);
    clock.advance(15s);
    tryLogIn(u"boss"_s, AdminPassword);

    const QString waiting = CLoginDialog::FailureText + u'\n' + u"该账户因多次登录失败已被暂时锁定，请在%1后再试。"_s;
    QStringList expected(2 * A::FailuresBeforeWait, CLoginDialog::FailureText); // 6 unknown, 4 boss
    expected << waiting.arg(u"30秒"_s) << waiting.arg(u"15秒"_s);
    QCOMPARE(answerer.texts(), expected);
    QVERIFY(!login.account());
    QVERIFY(!login.isHidden());

    clock.advance(15s);
    tryLogIn(u"boss"_s, AdminPassword);
    // Thirty seconds after the wait began the right password is accepted, and no further message
    // is shown.
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(login.account()->name, u"boss"_s);
    QCOMPARE(answerer.texts().size(), expected.size());
}

// Below a minute only seconds are shown; whole minutes drop the seconds, and 150s shows both
// parts.
void TestLoginDialog::waitText_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("time");
    QTest::newRow("seconds") << 30 << u"30秒"_s;
    QTest::newRow("whole minutes") << 60 << u"1分钟"_s;
    QTest::newRow("minutes and seconds") << 150 << u"2分30秒"_s;
    QTest::newRow("longest") << 900 << u"15分钟"_s;
}

void TestLoginDialog::waitText() {
    QFETCH(int, seconds);
    QFETCH(QString, time);
    QCOMPARE(CLoginDialog::waitText(std::chrono::seconds(seconds)),
             u"该账户因多次登录失败已被暂时锁定，请在%1后再试。"_s.arg(time));
}

// The zero-delay timer fires inside exec's event loop, so the fields are filled and the button
// clicked while the dialog is modal. exec then returns Accepted with no message box shown.
void TestLoginDialog::rightPasswordLogsIn() {
    TestDatabase db;
    seedAccounts(db.connection());
    CLoginDialog login(db.connection());
    MessageBoxAnswerer answerer;
    QTimer::singleShot(0, &login, [&login] {
        setTexts(login, {{CLoginDialog::Id::Name, u"clerk"_s}, {CLoginDialog::Id::Password, ClerkPassword}});
        click(login, CLoginDialog::Id::LogIn);
    });
    QCOMPARE(login.exec(), int(QDialog::Accepted));
    QVERIFY(answerer.records().isEmpty());
    QCOMPARE(login.account()->name, u"clerk"_s);
    QCOMPARE(login.account()->role, A::Role::Clerk);
}

// ---- user management -----------------------------------------------------------------

class TestUserDlg : public FormSuite {
    Q_OBJECT
    using Id = zorv::CUserDlg::Id;
private Q_SLOTS:
    void initTestCase() { captureLog(); }
    void init();
    void addsClerkAndAdministrator();
    void addRefusals_data();
    void addRefusals();
    void deletesAfterConfirmation();
    void deleteRefusals_data();
    void deleteRefusals();
    void clerkCannotManage();
    void firstAccountWithoutLogin();
    void noteSaysWhyOnlyWhenRefused_data();
    void noteSaysWhyOnlyWhenRefused();

protected:
    QList<FailureCase> failureCases() override;

private:
    void add(const QString& name, const QString& password, const QString& repeated, bool admin = false);
    void select(const QString& name);
    QStringList names();

    zorv::CUserDlg* m_form = nullptr;
};

// boss is logged in as administrator in the session before the form opens, and seedAccounts goes
// to open.
void TestUserDlg::init() {
    cheapHashes();
    zorv::Session::logIn({u"boss"_s, A::Role::Administrator});
    m_form = &open<zorv::CUserDlg>(seedAccounts);
}

// The role is chosen by the combo's displayed text, as given by roleText for the wanted role.
void TestUserDlg::add(const QString& name, const QString& password, const QString& repeated, bool admin) {
    setTexts(*m_form, {{Id::Name, name}, {Id::Password, password}, {Id::Repeated, repeated}});
    auto* role = m_form->findChild<QComboBox*>(id(Id::Role));
    role->setCurrentText(A::roleText(admin ? A::Role::Administrator : A::Role::Clerk));
    click(*m_form, Id::Add);
}

// Listing first fills the list. The row is the name's position in it, and indexOf gives -1 for a
// name not listed.
void TestUserDlg::select(const QString& name) {
    click(*m_form, Id::ListUsers);
    const QStringList listed = names();
    m_form->findChild<zorv::ResultList*>(id(Id::List))->selectRow(int(listed.indexOf(name)));
}

QStringList TestUserDlg::names() {
    QStringList out;
    for (int row = 0; row < rowCount(*m_form, id(Id::List)); ++row)
        out.append(listCell(*m_form, id(Id::List), row, A::NameColumn));
    return out;
}

// The list is in name order, so row 3 is wang, shown as an administrator, and row 2 is li. Neither
// the register nor li's listed row may contain the new password.
void TestUserDlg::addsClerkAndAdministrator() {
    MessageBoxAnswerer answerer;
    add(u"li"_s, NewPassword, NewPassword);
    add(u"wang"_s, NewPassword, NewPassword, true);

    QVERIFY(answerer.records().isEmpty());
    QCOMPARE(A::find(connection(), u"li"_s)->role, A::Role::Clerk);
    QCOMPARE(A::find(connection(), u"wang"_s)->role, A::Role::Administrator);
    QVERIFY(A::verify(storedHash(connection(), u"li"_s), NewPassword));
    QCOMPARE(names(), (QStringList{u"boss"_s, u"clerk"_s, u"li"_s, u"wang"_s}));
    QCOMPARE(listCell(*m_form, id(Id::List), 3, A::RoleColumn), u"管理员"_s);
    QVERIFY(!listCell(*m_form, id(Id::List), 3, A::CreatedColumn).isEmpty());
    // The fields empty once stored.
    QCOMPARE(text(*m_form, id(Id::Password)), QString());
    QVERIFY(noSecretIn(snapshot(connection()) + listRow(*m_form, id(Id::List), 2)));
}

// A name of spaces counts as empty. Seven characters are too short.
void TestUserDlg::addRefusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<A::Problem>("problem");
    QTest::newRow("duplicate") << u"clerk"_s << NewPassword << NewPassword << A::Problem::NameTaken;
    QTest::newRow("mismatch") << u"li"_s << NewPassword << NewPassword + u"x"_s << A::Problem::Mismatch;
    QTest::newRow("short") << u"li"_s << u"1234567"_s << u"1234567"_s << A::Problem::TooShort;
    QTest::newRow("blank name") << u"  "_s << NewPassword << NewPassword << A::Problem::EmptyName;
}

// Each refusal shows exactly its one text and leaves the register as it was.
void TestUserDlg::addRefusals() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(A::Problem, problem);
    const QStringList before = snapshot(connection());
    MessageBoxAnswerer answerer;

    add(name, password, repeated);

    QCOMPARE(answerer.texts(), QStringList{zorv::accountRefusalText(problem)});
    QCOMPARE(snapshot(connection()), before);
}

// The first confirmation answered No keeps clerk; the second, answered Yes, deletes. Both show the
// same question.
void TestUserDlg::deletesAfterConfirmation() {
    MessageBoxAnswerer answerer;
    select(u"clerk"_s);
    answerer.expect(QMessageBox::No);
    click(*m_form, Id::Delete);
    QVERIFY(A::find(connection(), u"clerk"_s));

    answerer.expect(QMessageBox::Yes);
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts(), QStringList(2, u"确定要删除用户 clerk 吗？"_s));
    QVERIFY(!A::find(connection(), u"clerk"_s));
    QCOMPARE(names(), QStringList{u"boss"_s});
}

// In "last administrator" the actor is a name with no account; deleting boss is refused only
// because no other administrator would be left.
void TestUserDlg::deleteRefusals_data() {
    QTest::addColumn<QString>("actor"); // an administrator logged in
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // boss is the only administrator.
    QTest::newRow("oneself") << u"boss"_s << u"boss"_s << zorv::accountRefusalText(A::Problem::Oneself);
    QTest::newRow("last administrator") << u"other"_s << u"boss"_s
                                        << zorv::accountRefusalText(A::Problem::LastAdministrator);
    QTest::newRow("nothing selected") << u"boss"_s << QString() << u"请先在用户列表中选择要删除的用户！"_s;
}

void TestUserDlg::deleteRefusals() {
    QFETCH(QString, actor);
    QFETCH(QString, target);
    QFETCH(QString, message);
    zorv::Session::logIn({actor, A::Role::Administrator});
    if (!target.isEmpty())
        select(target);
    const QStringList before = snapshot(connection());
    MessageBoxAnswerer answerer;

    click(*m_form, Id::Delete);

    // Only the last message is checked, the one the delete click shows.
    QCOMPARE(answerer.texts().constLast(), message);
    QCOMPARE(snapshot(connection()), before);
}

// The form is shown again after the session changes to a clerk. All three buttons must then be
// disabled with the not-allowed tooltip, and an add attempt must change nothing.
void TestUserDlg::clerkCannotManage() {
    zorv::Session::logIn({u"clerk"_s, A::Role::Clerk});
    m_form->hide();
    m_form->show();
    for (const char16_t* button : {Id::Add, Id::ListUsers, Id::Delete}) {
        QVERIFY(!isEnabled(*m_form, button));
        QCOMPARE(m_form->findChild<QPushButton*>(id(button))->toolTip(), zorv::CUserDlg::NotAllowedText);
    }
    const QStringList before = snapshot(connection());
    add(u"li"_s, NewPassword, NewPassword, true);
    QCOMPARE(snapshot(connection()), before);
}

// With nobody logged in and no account left, Add is enabled. The account it makes becomes the
// administrator although clerk was selected. Once an account exists, the form disables Add,
// because nobody is logged in.
void TestUserDlg::firstAccountWithoutLogin() {
    zorv::Session::logOut();
    connection().execute(zorv::Query::table(A::Table).deleteStatement());
    m_form->hide();
    m_form->show();
    QVERIFY(isEnabled(*m_form, Id::Add));
    MessageBoxAnswerer answerer;

    add(u"first"_s, NewPassword, NewPassword);

    QCOMPARE(A::find(connection(), u"first"_s)->role, A::Role::Administrator);
    QCOMPARE(answerer.texts(), QStringList{u"已添加管理员 first。以后启动程序时需要登录。"_s});
    // From now on only a logged-in administrator manages the accounts.
    QVERIFY(!isEnabled(*m_form, Id::Add));
}

// refused is true only for a logged-in clerk; an empty who logs out instead.
void TestUserDlg::noteSaysWhyOnlyWhenRefused_data() {
    QTest::addColumn<QString>("who"); // logged in; none when empty
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("accounts"); // any account stored
    QTest::addColumn<bool>("refused");
    QTest::newRow("administrator") << u"boss"_s << true << true << false;
    QTest::newRow("clerk") << u"clerk"_s << false << true << true;
    QTest::newRow("nobody, first account") << QString() << false << false << false;
}

// The buttons are grey for a clerk; the form itself says why, and only then.
void TestUserDlg::noteSaysWhyOnlyWhenRefused() {
    QFETCH(QString, who);
    QFETCH(bool, administrator);
    QFETCH(bool, accounts);
    QFETCH(bool, refused);
    if (who.isEmpty())
        zorv::Session::logOut();
    else
        zorv::Session::logIn({who, administrator ? A::Role::Administrator : A::Role::Clerk});
    if (!accounts)
        connection().execute(zorv::Query::table(A::Table).deleteStatement());
    m_form->hide();
    m_form->show();

    auto* note = m_form->findChild<QLabel*>(id(Id::NotAllowed));
    QVERIFY(note);
    QCOMPARE(note->text(), u"只有管理员可以管理用户"_s);
    QCOMPARE(note->isVisible(), refused);
    QCOMPARE(isEnabled(*m_form, Id::Add), !refused);
    // Laid out above the fields, not over them.
    QCoreApplication::processEvents();
    if (refused)
        QVERIFY(!note->geometry().intersects(m_form->findChild<QGroupBox*>()->geometry()));
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

// Both actions go through the form's own buttons, the delete after selecting clerk.
QList<FailureCase> TestUserDlg::failureCases() {
    return {
        {"add", 1, [this] { add(u"li"_s, NewPassword, NewPassword); }},
        {"delete", 1,
         [this] {
             select(u"clerk"_s);
             click(*m_form, Id::Delete);
         }},
    };
}

// ---- password change -------------------------------------------------------------------

class TestPasswordDlg : public FormSuite {
    Q_OBJECT
    using Id = zorv::CPasswordDlg::Id;
private Q_SLOTS:
    void initTestCase() { captureLog(); }
    void init();
    void showsUserAndChanges();
    void refusals_data();
    void refusals();
    void nobodyLoggedIn();

protected:
    QList<FailureCase> failureCases() override;

private:
    void change(const QString& old, const QString& password, const QString& repeated);
    zorv::CPasswordDlg* m_form = nullptr;
};

// clerk is logged in, so the form shows and changes clerk's password.
void TestPasswordDlg::init() {
    cheapHashes();
    zorv::Session::logIn({u"clerk"_s, A::Role::Clerk});
    m_form = &open<zorv::CPasswordDlg>(seedAccounts);
}

void TestPasswordDlg::change(const QString& old, const QString& password, const QString& repeated) {
    setTexts(*m_form, {{Id::OldPassword, old}, {Id::NewPassword, password}, {Id::Repeated, repeated}});
    click(*m_form, Id::Change);
}

// The user field shows clerk and is read-only. After the change the new password logs in and the
// old one does not, and all three fields are empty.
void TestPasswordDlg::showsUserAndChanges() {
    auto* user = m_form->findChild<QLineEdit*>(id(Id::User));
    QCOMPARE(user->text(), u"clerk"_s);
    QVERIFY(user->isReadOnly());
    MessageBoxAnswerer answerer;

    change(ClerkPassword, NewPassword, NewPassword);

    QCOMPARE(answerer.texts(), QStringList{u"密码已更改。"_s});
    QVERIFY(A::logIn(connection(), u"clerk"_s, NewPassword));
    QVERIFY(!A::logIn(connection(), u"clerk"_s, ClerkPassword));
    for (const char16_t* field : {Id::OldPassword, Id::NewPassword, Id::Repeated})
        QCOMPARE(text(*m_form, id(field)), QString());
}

// Seven Chinese characters take 21 bytes in UTF-8 yet are still too short, so the length is
// counted in characters.
void TestPasswordDlg::refusals_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<A::Problem>("problem");
    QTest::newRow("wrong old") << AdminPassword << NewPassword << NewPassword << A::Problem::WrongPassword;
    QTest::newRow("mismatch") << ClerkPassword << NewPassword << ClerkPassword << A::Problem::Mismatch;
    QTest::newRow("short") << ClerkPassword << u"abc"_s << u"abc"_s << A::Problem::TooShort;
    QTest::newRow("7 Chinese characters")
        << ClerkPassword << u"宿舍管理系统好"_s << u"宿舍管理系统好"_s << A::Problem::TooShort;
}

void TestPasswordDlg::refusals() {
    QFETCH(QString, old);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(A::Problem, problem);
    const QStringList before = snapshot(connection());
    MessageBoxAnswerer answerer;

    change(old, password, repeated);

    QCOMPARE(answerer.texts(), QStringList{zorv::accountRefusalText(problem)});
    QCOMPARE(snapshot(connection()), before);
}

// With nobody logged in the user field is empty, and a change attempt shows one message and stores
// nothing.
void TestPasswordDlg::nobodyLoggedIn() {
    zorv::Session::logOut();
    m_form->hide();
    m_form->show();
    QCOMPARE(text(*m_form, id(Id::User)), QString());
    const QStringList before = snapshot(connection());
    MessageBoxAnswerer answerer;
    change(ClerkPassword, NewPassword, NewPassword);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(snapshot(connection()), before);
}

QList<FailureCase> TestPasswordDlg::failureCases() {
    return {{"change", 1, [this] { change(ClerkPassword, NewPassword, NewPassword); }}};
}

// ---- secrets --------------------------------------------------------------------------

class TestNoSecretLogged : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // This suite is run last in main, so the list holds every message from the suites before it.
    void nothingLoggedHoldsAPassword() { QVERIFY(noSecretIn(logged())); }
};

// The suites run in this order on the same arguments, and the process returns the sum of their
// failure counts.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    TestAccountData data;
    failures += QTest::qExec(&data, argc, argv);
    TestLoginDialog login;
    failures += QTest::qExec(&login, argc, argv);
    TestUserDlg users;
    failures += QTest::qExec(&users, argc, argv);
    TestPasswordDlg password;
    failures += QTest::qExec(&password, argc, argv);
    TestNoSecretLogged secrets;
    failures += QTest::qExec(&secrets, argc, argv);
    return failures;
}

#include "test_accounts.moc"
