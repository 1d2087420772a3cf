/*
 * Runs the zorv-db tool as a child process against a register and checks what it prints, its exit
 * codes and the rows it leaves behind. The tests cover accounts, the audit trail and layout
 * upgrades. Desk picks the register: a file made by Register, or, when TestDatabase::onServer()
 * holds, a TestDatabase named in a settings file. runWithInput starts the tool on that register
 * with text piped to its input. storedHash, names and Desk::open then reopen the register through
 * the program's own code to see what the tool did. Each test builds its own Desk, so no rows are
 * shared between tests.
 */
#include "RegisterFixture.h"

#include "data/Accounts.h"
#include "data/DbError.h"
#include "data/Maintenance.h"
#include "data/OpenRegister.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/RegisterFile.h"
#include "data/Row.h"
#include "data/Schema.h"
#include "data/RentTable.h"
#include "data/Transaction.h"
#include "register/Rent.h"
#include "tests/support/RegisterRows.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
namespace A = zorv::Accounts;

namespace {

// The passwords typed into the tool. The tests check that neither ever appears in its output;
// managesAccounts also sets BossPassword as the clerk's new password.
const QString BossPassword = u"B0ss-tool-secret"_s;
const QString ClerkPassword = u"Cl3rk-tool-secret"_s;

// The register the tool works on, as its settings name it: a file made by init's own
// code, or with ZORV_TEST_ENGINE=postgresql a fresh register on the server.
class Desk {
public:
    // Exactly one of m_file and m_server is engaged after this. The server's settings file holds
    // only the engine and the conninfo, with no key line.
    Desk() {
        if (!TestDatabase::onServer()) {
            m_file.emplace();
            return;
        }
        m_server.emplace();
        writeFile(configPath(), u"[database]\nengine=postgresql\nconninfo=%1\n"_s.arg(m_server->conninfo()).toUtf8());
    }
    // On the file the settings are Register's own; on the server they are the zorv.conf written by
    // the constructor into m_dir.
    QString configPath() const { return m_file ? m_file->configPath() : m_dir.filePath(u"zorv.conf"_s); }
    // The file; on the server the tool is given it too and must leave it alone.
    QString path() const { return m_file ? m_file->path() : m_dir.filePath(u"JsbDb.db"_s); }
    // Resolves the settings the way the program does, from ZORV_CONFIG and --db, so tests read the
    // register the tool wrote. Each call opens a new connection, and callers keep it only while
    // they read.
    std::unique_ptr<zorv::Connection> open() const {
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, configPath());
        return zorv::openRegister(zorv::DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path()}, env));
    }

private:
    // Holds the server's zorv.conf and the path given to the tool on the server. When m_file is
    // engaged it is created but not used.
    QTemporaryDir m_dir;
    std::optional<Register> m_file;
    std::optional<TestDatabase> m_server;
};

// zorv-db with the input on a pipe: not a terminal, so the password is read once.
ToolRun runWithInput(const Desk& r, const QStringList& arguments, const QString& input) {
    QProcess process;
    // Starts from the caller's environment and points ZORV_CONFIG at the Desk's settings.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ZORV_CONFIG"_s, r.configPath());
    // ZORV_DB is dropped from the inherited environment, which leaves the --db added below as the
    // only register path given.
    env.remove(u"ZORV_DB"_s);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(ZORV_DB_TOOL), arguments + QStringList{u"--db"_s, r.path()});
    // A newline is always appended, so an empty input still sends one empty line. Closing the
    // channel then gives the tool end-of-file.
    process.write((input + u'\n').toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    ToolRun run;
    // A crash or kill is recorded as exit code -1, which no test expects, so such a run fails its
    // comparisons.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Returns an empty string when the account has no row; managesAccounts relies on this to show a
// deletion.
QString storedHash(const Desk& r, const QString& name) {
    const auto db = r.open();
    const zorv::Recordset rs(*db, zorv::Query::table(A::Table).where(A::NameColumn, name));
    return rs.isEmpty() ? QString() : rs.collect(A::HashColumn).toText();
}

// Keeps the order A::list gives, which tests compare against fixed lists such as {boss, second}.
QStringList names(const Desk& r) {
    const auto db = r.open();
    QStringList out;
    for (const zorv::Row& row : A::list(*db))
        out.append(row.text(A::NameColumn));
    return out;
}

} // namespace

class TestUserTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void managesAccounts();
    void refusals_data();
    void refusals();
    void unlockEndsAWait();
    void olderFileGetsAccountsByUpgrade();
    void accountsOfAnOlderLayoutGetWaitsByUpgrade();
    void rentListJoinsALayout2Register();
    void initLeavesARegisterOnTheServer();
    void trailRecordsTheToolAndExportsIt();
    void checkNamesTheFirstBadRowOfTheChain_data();
    void checkNamesTheFirstBadRowOfTheChain();
    void serverRefusesChangingTheTrail();
};

// Three accounts added by the tool: three rows in the trail, numbered 1 to 3.
void addThreeAccounts(const Desk& r) {
    // Every account is added with BossPassword on the input. The resulting trail rows 1 to 3 are
    // the ones checkNamesTheFirstBadRowOfTheChain targets through 序号=2 and 序号=3.
    for (const QString& name : {u"boss"_s, u"li"_s, u"wang"_s})
        QCOMPARE(runWithInput(r, {u"user"_s, u"add"_s, name}, BossPassword).exitCode, 0);
}

void TestUserTool::trailRecordsTheToolAndExportsIt() {
    Desk r;
    addThreeAccounts(r);
    // The role 查询员 comes back as a viewer, both in the tool's message and in the stored row.
    const ToolRun viewer = runWithInput(r, {u"user"_s, u"add"_s, u"--role"_s, u"查询员"_s, u"zhao"_s}, BossPassword);
    QCOMPARE(viewer.out.trimmed(), u"Added viewer zhao"_s);
    QCOMPARE(A::find(*r.open(), u"zhao"_s)->role, A::Role::Viewer);
    // A role value the tool does not take is a usage error with exit code 2, and no account is
    // added.
    QCOMPARE(runWithInput(r, {u"user"_s, u"add"_s, u"--role"_s, u"校长"_s, u"x"_s}, BossPassword).exitCode, 2);
    // A refused change leaves no row.
    QCOMPARE(runWithInput(r, {u"user"_s, u"delete"_s, u"nobody"_s}, {}).exitCode, 1);
    // The refused delete of nobody exits 1; this delete of li exits 0 and does write a trail row.
    QCOMPARE(runWithInput(r, {u"user"_s, u"delete"_s, u"li"_s}, {}).exitCode, 0);

    const ToolRun all = runWithInput(r, {u"audit"_s}, {});
    QCOMPARE(all.exitCode, 0);
    // Trimming first keeps the final newline from adding an empty last element to the split.
    const QStringList lines = all.out.trimmed().split(u'\n');
    QCOMPARE(lines.size(), 6); // the header, four additions and the deletion, newest first
    // Only the first six header fields are compared, by taking sections 0 to 5 of the
    // comma-separated line.
    QCOMPARE(lines[0].section(u',', 0, 5), u"序号,时间,用户,机器,来源,操作"_s);
    QVERIFY2(lines[1].contains(u",zorv-db,user delete,Accounts,li,"_s), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(u",zorv-db,user add,Accounts,zhao,"_s), qPrintable(lines[2]));
    QVERIFY(lines[2].contains(u"查询员"_s));
    QVERIFY2(!all.out.contains(A::HashColumn) && !all.out.contains(u"argon2"_s), "a password's hash in the trail");

    const ToolRun none = runWithInput(r, {u"audit"_s, u"--user"_s, u"boss"_s}, {});
    QCOMPARE(none.out.trimmed().split(u'\n').size(), 1); // the tool acts as nobody's account
    // All five rows were written during this test, so --from today keeps them all, while --from
    // tomorrow keeps only the header.
    const ToolRun today = runWithInput(r, {u"audit"_s, u"--from"_s, QDate::currentDate().toString(Qt::ISODate)}, {});
    QCOMPARE(today.out.trimmed().split(u'\n').size(), 6);
    const ToolRun tomorrow =
        runWithInput(r, {u"audit"_s, u"--from"_s, QDate::currentDate().addDays(1).toString(Qt::ISODate)}, {});
    QCOMPARE(tomorrow.out.trimmed().split(u'\n').size(), 1);
    // A date given in a form other than ISO is a usage error, exit code 2.
    QCOMPARE(runWithInput(r, {u"audit"_s, u"--from"_s, u"yesterday"_s}, {}).exitCode, 2);
    // check runs only on the file here. Exit code 0 shows that the trail rows the tool wrote keep
    // the chain sound.
    if (!TestDatabase::onServer()) {
        const ToolRun check = runWithInput(r, {u"check"_s}, {});
        QCOMPARE(check.exitCode, 0);
    }
}

// Each statement alters the three-row trail left by addThreeAccounts, and named is the text check
// must print after "audit trail: ". A row numbered 2.5 falls between 2 and 3; renumbering row 3 as
// 5 is reported as row 3 removed.
void TestUserTool::checkNamesTheFirstBadRowOfTheChain_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::newRow("changed") << u"UPDATE AuditLog SET 行键='li2' WHERE 序号=2"_s << u"row 2 was changed"_s;
    QTest::newRow("removed") << u"DELETE FROM AuditLog WHERE 序号=2"_s << u"row 2 was removed"_s;
    QTest::newRow("appended") << u"INSERT INTO AuditLog (序号, 时间, 校验) VALUES (4, '2030-01-01', 'ab')"_s
                              << u"row 4 was changed or inserted out of place"_s;
    QTest::newRow("between") << u"INSERT INTO AuditLog (序号, 时间, 校验) VALUES (2.5, '2030-01-01', 'ab')"_s
                             << u"row 2.5 was inserted out of place"_s;
    QTest::newRow("renumbered") << u"UPDATE AuditLog SET 序号=5 WHERE 序号=3"_s << u"row 3 was removed"_s;
}

// Runs on the file only and needs the sqlcipher shell, which writes to the encrypted file directly
// and bypasses the program.
void TestUserTool::checkNamesTheFirstBadRowOfTheChain() {
    if (TestDatabase::onServer())
        QSKIP("the server keeps its trail by a trigger, not a chain");
    const QString shell = QStandardPaths::findExecutable(u"sqlcipher"_s);
    if (shell.isEmpty())
        QSKIP("no sqlcipher shell");
    QFETCH(QString, sql);
    QFETCH(QString, named);
    Desk r;
    addThreeAccounts(r);
    QCOMPARE(runWithInput(r, {u"check"_s}, {}).exitCode, 0);

    // The key comes from the same settings file the tool reads. The lambda builds the environment
    // inline, with ZORV_CONFIG set.
    const QString key = zorv::DatabaseSettings::resolve({u"zorv"_s}, [&] {
                            QProcessEnvironment env;
                            env.insert(u"ZORV_CONFIG"_s, r.configPath());
                            return env;
                        }()).key;
    QProcess process;
    process.start(shell, {r.path()});
    process.write(u"PRAGMA key = \"%1\";\n%2;\n"_s.arg(key, sql).toUtf8());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);

    // After the tampering, check exits 1 and its output must name the expected row.
    const ToolRun check = runWithInput(r, {u"check"_s}, {});
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains(u"audit trail: "_s + named), qPrintable(check.out));
}

// Server only: each of UPDATE, DELETE and TRUNCATE runs in its own transaction and must throw a
// DbError whose message contains append-only, so commit is never reached.
void TestUserTool::serverRefusesChangingTheTrail() {
    if (!TestDatabase::onServer())
        QSKIP("the file keeps its trail by a chain, which check verifies");
    Desk r;
    addThreeAccounts(r);
    const auto db = r.open();
    for (const QString& sql : {u"UPDATE AuditLog SET 行键='x'"_s, u"DELETE FROM AuditLog"_s, u"TRUNCATE AuditLog"_s}) {
        bool refused = false;
        try {
            zorv::Transaction tx(*db);
            db->execute({sql, {}});
            tx.commit();
        } catch (const zorv::DbError& error) {
            refused = error.message().contains(u"append-only"_s);
        }
        QVERIFY2(refused, qPrintable(sql));
    }
    // The three rows from addThreeAccounts are still all there after the refused statements.
    QCOMPARE(zorv::Recordset(*db, zorv::Query::select(u"select count(*) from AuditLog"_s)).value(0).toInteger(), 3);
}

void TestUserTool::managesAccounts() {
    Desk r;
    QList<ToolRun> runs;
    runs.append(runWithInput(r, {u"user"_s, u"add"_s, u"boss"_s}, BossPassword));
    QCOMPARE(runs.last().exitCode, 0);
    // With no --admin given, the first account is reported as an administrator and the second as a
    // clerk.
    QCOMPARE(runs.last().out.trimmed(), u"Added administrator boss"_s);
    runs.append(runWithInput(r, {u"user"_s, u"add"_s, u"clerk"_s}, ClerkPassword));
    QCOMPARE(runs.last().out.trimmed(), u"Added clerk clerk"_s);
    runs.append(runWithInput(r, {u"user"_s, u"add"_s, u"--admin"_s, u"second"_s}, BossPassword));
    QCOMPARE(runs.last().out.trimmed(), u"Added administrator second"_s);

    // list prints one tab-separated line per account; only the name and role at the start of each
    // line are checked.
    runs.append(runWithInput(r, {u"user"_s, u"list"_s}, {}));
    QCOMPARE(runs.last().exitCode, 0);
    const QStringList lines = runs.last().out.trimmed().split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(u"boss\t管理员\t"_s));
    QVERIFY(lines[1].startsWith(u"clerk\t操作员\t"_s));

    // A lost password is replaced without the old one.
    runs.append(runWithInput(r, {u"user"_s, u"passwd"_s, u"clerk"_s}, BossPassword));
    // passwd gave clerk the password typed (BossPassword), so the old one no longer verifies.
    QCOMPARE(runs.last().exitCode, 0);
    QVERIFY(A::verify(storedHash(r, u"clerk"_s), BossPassword));
    QVERIFY(!A::verify(storedHash(r, u"clerk"_s), ClerkPassword));

    runs.append(runWithInput(r, {u"user"_s, u"delete"_s, u"clerk"_s}, {}));
    QCOMPARE(runs.last().exitCode, 0);
    QVERIFY(storedHash(r, u"clerk"_s).isEmpty());
    QCOMPARE(names(r), (QStringList{u"boss"_s, u"second"_s}));
    // On the server the tool must not create the file named by --db.
    QCOMPARE(QFile::exists(r.path()), !TestDatabase::onServer());

    // Nothing the tool says holds a password or a hash.
    for (const ToolRun& run : std::as_const(runs)) {
        // Every run, including those that only list, wrote nothing to its error output.
        QCOMPARE(run.err, QString());
        for (const QString& secret : {BossPassword, ClerkPassword, u"$argon2id$"_s})
            QVERIFY(!run.out.contains(secret));
    }
}

// Each row runs after boss has been added as the only account. Exit code 1 marks a refusal checked
// against the register, and 2 marks a missing name. Here "short" has 7 characters against the
// minimum of 8, and "last administrator" deletes the only administrator there is.
void TestUserTool::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("duplicate") << QStringList{u"user"_s, u"add"_s, u"boss"_s} << ClerkPassword << 1
                               << u"zorv-db: user add: that user name already exists; nothing was changed"_s;
    QTest::newRow("short") << QStringList{u"user"_s, u"add"_s, u"li"_s} << u"1234567"_s << 1
                           << u"zorv-db: user add: the password needs at least 8 characters; nothing was changed"_s;
    QTest::newRow("last administrator")
        << QStringList{u"user"_s, u"delete"_s, u"boss"_s} << QString() << 1
        << u"zorv-db: user delete: the last administrator cannot be deleted; nothing was changed"_s;
    QTest::newRow("unknown user") << QStringList{u"user"_s, u"passwd"_s, u"nobody"_s} << ClerkPassword << 1
                                  << u"zorv-db: user passwd: there is no such user; nothing was changed"_s;
    QTest::newRow("no name") << QStringList{u"user"_s, u"add"_s} << ClerkPassword << 2
                             << u"zorv-db: user add needs a user name"_s;
    QTest::newRow("unlock unknown user") << QStringList{u"user"_s, u"unlock"_s, u"nobody"_s} << QString() << 1
                                         << u"zorv-db: user unlock: there is no such user; nothing was changed"_s;
    QTest::newRow("unlock without name") << QStringList{u"user"_s, u"unlock"_s} << QString() << 2
                                         << u"zorv-db: user unlock needs a user name"_s;
}

void TestUserTool::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    Desk r;
    QCOMPARE(runWithInput(r, {u"user"_s, u"add"_s, u"boss"_s}, BossPassword).exitCode, 0);
    // Captured so the test can show that a refusal left boss's password untouched.
    const QString before = storedHash(r, u"boss"_s);

    const ToolRun run = runWithInput(r, arguments, input);

    QCOMPARE(run.exitCode, exitCode);
    // Only the first line of the error output is compared.
    QCOMPARE(run.err.split(u'\n').constFirst(), error);
    // For rows with no input, the test checks for BossPassword, the one typed when boss was added.
    QVERIFY(!run.err.contains(input.isEmpty() ? BossPassword : input));
    QCOMPARE(names(r), QStringList{u"boss"_s});
    QCOMPARE(storedHash(r, u"boss"_s), before);
}

void TestUserTool::unlockEndsAWait() {
    Desk r;
    QCOMPARE(runWithInput(r, {u"user"_s, u"add"_s, u"boss"_s}, BossPassword).exitCode, 0);
    {
        const auto db = r.open();
        // FailuresBeforeWait wrong passwords for boss and one failure with an unknown name. After
        // them the right password is refused, with a wait above zero.
        for (int i = 0; i < A::FailuresBeforeWait; ++i)
            QVERIFY(!A::logIn(*db, u"boss"_s, ClerkPassword));
        QVERIFY(!A::logIn(*db, u"nobody"_s, BossPassword));
        const A::LogInResult waiting = A::logIn(*db, u"boss"_s, BossPassword);
        QVERIFY(!waiting);
        QVERIFY(waiting.wait > std::chrono::seconds(0));
    }
    const ToolRun before = runWithInput(r, {u"user"_s, u"list"_s}, {});
    const QStringList lines = before.out.trimmed().split(u'\n');
    QCOMPARE(lines.size(), 2);
    const QStringList boss = lines[0].split(u'\t');
    // The boss line has six tab-separated fields. Field 4 holds 5 and field 5 is not empty; the
    // second line counts the one unknown-name failure.
    QCOMPARE(boss.size(), 6);
    QCOMPARE(boss[4], u"5"_s);
    QVERIFY(!boss[5].isEmpty());
    QVERIFY(lines[1].startsWith(u"Failed logins with names that do not exist: 1, the last at "_s));

    const ToolRun unlock = runWithInput(r, {u"user"_s, u"unlock"_s, u"boss"_s}, {});
    QCOMPARE(unlock.exitCode, 0);
    QCOMPARE(unlock.out.trimmed(), u"Unlocked boss"_s);
    QCOMPARE(unlock.err, QString());
    // After the unlock, fields 4 and 5 of boss's line are 0 and empty.
    QCOMPARE(runWithInput(r, {u"user"_s, u"list"_s}, {}).out.split(u'\n').constFirst().split(u'\t').mid(4),
             (QStringList{u"0"_s, QString()}));
    const auto db = r.open();
    // With the wait ended, the right password logs in at once.
    QVERIFY(A::logIn(*db, u"boss"_s, BossPassword));
}

void TestUserTool::olderFileGetsAccountsByUpgrade() {
    if (TestDatabase::onServer())
        QSKIP("about the file's layout: zorv-db upgrade brings a file up to date");
    // Turns the file into layout version 1 by dropping Accounts and setting the version number.
    Register r;
    {
        auto db = r.open();
        db->execute({u"DROP TABLE Accounts"_s, {}});
        db->setSchemaVersion(1);
    }
    // The program does not change the file itself: it asks for the upgrade.
    try {
        zorv::RegisterFile::open(r.settings());
        QFAIL("a file of layout version 1 was taken");
    } catch (const zorv::DbError& e) {
        QVERIFY(e.message().contains(u"zorv-db upgrade"_s));
    }
    // upgrade returns the steps it took, one of which is the move from layout 1 to
    // Schema::version(). Afterwards Accounts exists, with its hash column, and holds no account.
    const QStringList done = zorv::Maintenance::upgrade(r.settings());
    QVERIFY(done.contains(u"layout version 1 -> %1"_s.arg(zorv::Schema::version())));
    auto db = zorv::RegisterFile::open(r.settings()).connection;
    QVERIFY(db->tableColumns(A::Table).contains(A::HashColumn));
    QVERIFY(!A::anyAccount(*db));
}

// A register of layout version 2, with residents, gets the rent settlements by zorv-db
// upgrade on the file and by zorv-db init on the server; its rows stay as they were.
void TestUserTool::rentListJoinsALayout2Register() {
    Desk r;
    QStringList before;
    {
        auto db = r.open();
        // Rebuilds a layout 2 register: the rent table and both account tables are dropped, the
        // account tables are made again from A::tableStatements, and the version is set to 2.
        for (const QString& table : {zorv::rentlist::Table, A::Table, A::UnknownNamesTable})
            db->execute({u"DROP TABLE %1"_s.arg(table), {}});
        zorv::Transaction tx(*db);
        for (const QString& sql : A::tableStatements(db->engine()))
            db->execute({sql, {}});
        db->setSchemaVersion(2);
        zorv::test::addRoom(*db, u"1"_s, u"101"_s, 4, 1);
        zorv::test::addResident(*db, u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s);
        tx.commit();
        QVERIFY(zorv::Schema::missing(*db).isEmpty()); // a layout 2 register lacks nothing of its own
        before = zorv::test::snapshot(*db);
    }
    // The same change is made by init on the server and by upgrade on the file.
    const ToolRun run = runWithInput(r, {TestDatabase::onServer() ? u"init"_s : u"upgrade"_s}, {});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const auto db = r.open();
    QCOMPARE(db->schemaVersion(), zorv::Schema::version());
    QVERIFY(zorv::Schema::missing(*db).isEmpty());
    // The register's rows as they were, and the upgrade's own rows in the trail.
    QStringList after = zorv::test::snapshot(*db);
    // removeIf returns how many rows it removed, so more than zero proves the upgrade wrote to the
    // trail.
    QVERIFY(after.removeIf([](const QString& row) { return row.startsWith(u"AuditLog: "_s); }) > 0);
    QCOMPARE(after, before);
    // Settling works on it, and a second settlement of the year is kept out by its index too.
    {
        zorv::Transaction tx(*db);
        // Settling on 2025-09-01 fills school year 2025-2026, so the later direct insert for the
        // same student and year must throw.
        zorv::rent::settle(*db, u"2004001"_s, u"张三"_s, QDate(2025, 9, 1), QString());
        tx.commit();
    }
    QVERIFY_THROWS_EXCEPTION(zorv::DbError, db->insert(zorv::rentlist::Table, {u"学号"_s, u"学年"_s},
                                                        {u"2004001"_s, u"2025-2026"_s}));
    // On the file, upgrade leaves a copy named after the file with .before-upgrade- and a suffix.
    if (!TestDatabase::onServer()) // the usual copy of the file before the upgrade
        QVERIFY(!QDir(QFileInfo(r.path()).absolutePath())
                     .entryList({QFileInfo(r.path()).fileName() + u".before-upgrade-*"_s})
                     .isEmpty());
}

// The accounts as layout version 2 made them, with one in use, are brought up to date by
// zorv-db upgrade on the file and by zorv-db init (run at every start) on the server.
void TestUserTool::accountsOfAnOlderLayoutGetWaitsByUpgrade() {
    Desk r;
    {
        auto db = r.open();
        // Both account tables are dropped and made again as in the test above, this time with boss
        // in use.
        db->execute({u"DROP TABLE %1"_s.arg(A::Table), {}});
        db->execute({u"DROP TABLE %1"_s.arg(A::UnknownNamesTable), {}});
        zorv::Transaction tx(*db);
        for (const QString& sql : A::tableStatements(db->engine()))
            db->execute({sql, {}});
        db->setSchemaVersion(2);
        A::add(*db, u"boss"_s, BossPassword, BossPassword, A::Role::Administrator);
        tx.commit();
    }
    const ToolRun run = runWithInput(r, {TestDatabase::onServer() ? u"init"_s : u"upgrade"_s}, {});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The server reports "to layout version N", while the file reports "layout version 2 -> N".
    QVERIFY(run.out.contains(TestDatabase::onServer() ? u"to layout version %1"_s.arg(zorv::Schema::version())
                                                      : u"layout version 2 -> %1"_s.arg(zorv::Schema::version())));

    const auto db = r.open();
    QCOMPARE(db->schemaVersion(), zorv::Schema::version());
    QVERIFY(!A::logIn(*db, u"nobody"_s, BossPassword));
    // The failure with an unknown name is counted, so after the upgrade the table behind it works.
    QCOMPARE(A::unknownNameFailures(*db).count, qint64{1});
    for (int i = 0; i < A::FailuresBeforeWait; ++i)
        QVERIFY(!A::logIn(*db, u"boss"_s, ClerkPassword));
    // After FailuresBeforeWait failures, the right password meets a wait greater than zero and at
    // most A::FirstWait.
    const std::chrono::seconds wait = A::logIn(*db, u"boss"_s, BossPassword).wait;
    QVERIFY(wait > std::chrono::seconds(0) && wait <= A::FirstWait);
}

// The program's start script runs init at every start when the settings name a server.
void TestUserTool::initLeavesARegisterOnTheServer() {
    if (!TestDatabase::onServer())
        QSKIP("about a register on the server; on the file, init refuses an existing file (test_maintenance)");
    // Server only. A second init finds the tables, changes nothing, keeps boss and never creates
    // the file named by --db.
    Desk r;
    QCOMPARE(runWithInput(r, {u"user"_s, u"add"_s, u"boss"_s}, BossPassword).exitCode, 0);
    const ToolRun init = runWithInput(r, {u"init"_s}, {});
    QCOMPARE(init.exitCode, 0);
    QCOMPARE(init.out.trimmed(), u"The register's tables are already on the server; nothing was changed"_s);
    QCOMPARE(names(r), QStringList{u"boss"_s});
    QVERIFY(!QFile::exists(r.path()));
}

QTEST_GUILESS_MAIN(TestUserTool)
#include "test_usertool.moc"
