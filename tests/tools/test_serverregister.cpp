// What zorv-db check, backup and restore do to a register on the server.

#include "RegisterFixture.h"

#include "data/AuditLog.h"
#include "data/Accounts.h"
#include "data/DbError.h"
#include "data/KeyConfig.h"
#include "data/Maintenance.h"
#include "data/PgConnection.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"
#include "register/RegisterCheck.h"
#include "tests/support/FailingConnection.h"
#include "tests/support/RegisterRows.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QtTest>

using namespace zorv;
using namespace Qt::StringLiterals;

namespace {

// A macro: QSKIP leaves the function it is written in.
#define REQUIRE_SERVER()                                                                                               \
    if (!TestDatabase::onServer())                                                                                     \
    QSKIP("needs ZORV_TEST_ENGINE=postgresql (scripts/test.sh runs it on a throwaway server)")

// A register on the server (a schema of its own) with a settings file that names it,
// holding a key for the files written from it, and a folder for those files.
// The rows of a snapshot without the audit trail's.
static QStringList withoutTrail(QStringList rows) {
    rows.removeIf([](const QString& row) { return row.startsWith(zorv::AuditLog::Table + u": "_s); });
    return rows;
}

class ServerRegister {
public:
    explicit ServerRegister(bool withKey = true)
        : m_config(m_dir.filePath(u"zorv.conf"_s)), m_path(m_dir.filePath(u"JsbDb.db"_s)) {
        QByteArray text = "[database]\nengine=postgresql\nconninfo=" + m_server.conninfo().toUtf8() + "\n";
        if (withKey)
            text += "key=" + KeyConfig::generateKey().toUtf8() + "\n";
        writeFile(m_config, text);
        QFile::setPermissions(m_config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Connection& db() { return m_server.connection(); }
    QString config() const { return m_config; }
    QString folder() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    DatabaseSettings settings() const {
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, m_config);
        return DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, m_path}, env);
    }
    // The tool's arguments, with --db naming where the replaced rows are kept.
    QStringList args(QStringList words) const { return words << u"--db"_s << m_path; }
    QStringList keptFiles() const {
        return QDir(m_dir.path()).entryList({u"JsbDb.db.replaced-*"_s}, QDir::Files | QDir::Hidden);
    }

private:
    TestDatabase m_server;
    QTemporaryDir m_dir;
    QString m_config;
    QString m_path;
};

// Two rooms of the building with a resident, records and history, and an account:
// rows in every table.
void fill(Connection& db, const QString& building) {
    using namespace zorv::test;
    addRoom(db, building, u"101"_s, 4, 1);
    addResident(db, building + u"001"_s, u"张三"_s, building, u"101"_s, u"1"_s);
    addRoomRecords(db, building, u"101"_s);
    addHistory(db, building + u"001"_s, u"张三"_s);
    addRoom(db, building, u"201"_s, 2, 0);
    db.insert(Accounts::Table, {Accounts::NameColumn, Accounts::HashColumn, Accounts::RoleColumn},
              {building + u"admin"_s, u"$argon2id$x"_s, u"admin"_s});
}

} // namespace

class TestServerRegister : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkRunsTheRulesOnTheServer() {
        REQUIRE_SERVER();
        ServerRegister r;
        fill(r.db(), u"1"_s);
        ToolRun run = runTool(r.args({u"check"_s}), r.config());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QCOMPARE(run.out, u"the register on the server: sound\n"_s);
        r.db().execute({u"UPDATE NumRoom SET 空缺人数 = 1 WHERE 房间号码 = '201'"_s, {}});
        const QStringList breaches = registerBreaches(r.db());
        QCOMPARE(breaches.size(), 1);
        run = runTool(r.args({u"check"_s}), r.config());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, breaches.first() + u"\nthe register on the server: breaches found\n"_s);
        // A server whose layout is not this program's is reported, not read.
        r.db().setSchemaVersion(1);
        const QStringList layout = Maintenance::check(r.settings(), registerBreaches);
        QCOMPARE(layout.size(), 1);
        QVERIFY2(layout.first().startsWith(u"layout: version 1 on the server"_s), qPrintable(layout.first()));
    }

    void backupThenRestoreGivesTheRowsBack() {
        REQUIRE_SERVER();
        ServerRegister r;
        fill(r.db(), u"1"_s);
        const QStringList original = test::snapshot(r.db());
        const QString backup = r.file(u"server.db"_s);
        ToolRun run = runTool(r.args({u"backup"_s, backup}), r.config());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // An encrypted register file with the settings' key, complete in itself, owner-only.
        QCOMPARE(permissions(backup), 0600u);
        QVERIFY(!QFile::exists(backup + u"-wal"_s));
        {
            auto file = RegisterFile::open(backup, {r.settings().key}, RegisterFile::Purpose::Inspect).connection;
            QCOMPARE(test::snapshot(*file), original);
        }
        // The server changes; the restore puts back what the backup holds.
        r.db().execute({u"DELETE FROM StudentInfo"_s, {}});
        fill(r.db(), u"2"_s);
        const QStringList changed = test::snapshot(r.db());

        // Without a terminal to ask on, only --yes replaces anything.
        run = runTool(r.args({u"restore"_s, backup}), r.config());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"--yes"_s), qPrintable(run.err));
        QCOMPARE(test::snapshot(r.db()), changed);

        run = runTool(r.args({u"restore"_s, backup, u"--yes"_s}), r.config());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The restore's own row in the trail comes on top.
        QCOMPARE(withoutTrail(test::snapshot(r.db())), withoutTrail(original));
        // The replaced rows are kept in a file like a backup.
        const QStringList kept = r.keptFiles();
        QCOMPARE(kept.size(), 1);
        QVERIFY2(run.out.contains(kept.first()), qPrintable(run.out));
        auto replaced =
            RegisterFile::open(r.file(kept.first()), {r.settings().key}, RegisterFile::Purpose::Inspect).connection;
        QCOMPARE(test::snapshot(*replaced), changed);
    }

    void backupNeedsAKey() {
        REQUIRE_SERVER();
        ServerRegister r(false);
        fill(r.db(), u"1"_s);
        const QString backup = r.file(u"server.db"_s);
        const ToolRun run = runTool(r.args({u"backup"_s, backup}), r.config());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"needs a key"_s) && run.err.contains(r.config()), qPrintable(run.err));
        QCOMPARE(QDir(r.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"zorv.conf"_s});
    }

    void copyToReadsABackupFromBeforeARekey() {
        REQUIRE_SERVER();
        Register file;
        {
            auto db = file.open();
            fill(*db, u"1"_s);
        }
        const QString backup = QDir(file.folder()).filePath(u"backup.db"_s);
        Maintenance::backup(file.settings(), backup);
        Maintenance::rekey(file.settings());
        QVERIFY(QFile::setPermissions(backup, QFileDevice::ReadOwner));
        QStringList backedUp;
        {
            auto db = RegisterFile::open(backup, file.settings().allKeys(), RegisterFile::Purpose::Inspect).connection;
            backedUp = test::snapshot(*db);
        }
        TestDatabase server;
        const ToolRun run = runTool({u"copy"_s, u"--to"_s, server.conninfo(), u"--db"_s, backup}, file.configPath());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The twelve tables; the accounts stay with each register.
        QStringList expected;
        for (const QString& row : backedUp)
            if (!row.startsWith(Accounts::Table + u':'))
                expected.append(row);
        QCOMPARE(withoutTrail(test::snapshot(server.connection())), withoutTrail(expected));
    }

    void restoreFailingMidwayLeavesTheRows_data() {
        QTest::addColumn<double>("at");
        QTest::newRow("first delete") << 0.0;
        QTest::newRow("half-way") << 0.5;
        QTest::newRow("last row") << 1.0;
    }
    void restoreFailingMidwayLeavesTheRows() {
        REQUIRE_SERVER();
        QFETCH(double, at);
        ServerRegister r;
        fill(r.db(), u"1"_s);
        const QString backup = r.file(u"server.db"_s);
        Maintenance::backup(r.settings(), backup);
        r.db().execute({u"DELETE FROM NumRoom WHERE 房间号码 = '201'"_s, {}});
        fill(r.db(), u"2"_s);
        const QStringList before = test::snapshot(r.db());
        // One delete for each table, then one insert for each row of the backup.
        auto file = RegisterFile::open(backup, {r.settings().key}, RegisterFile::Purpose::Inspect).connection;
        // And the restore's row in the trail.
        const int writes = int(Schema::recordTables().size()) + 1 + int(test::snapshot(*file).size()) + 1;
        file.reset();

        auto server = PgConnection::connect(r.settings().conninfo);
        FailingConnection failing(*server);
        failing.failWrite(qMax(1, int(at * writes)));
        try {
            Maintenance::restore(r.settings(), failing, backup);
            QFAIL("the restore went through");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), FailingConnection::message());
        }
        QVERIFY(!server->inTransaction());
        QCOMPARE(test::snapshot(r.db()), before);
        QCOMPARE(r.keptFiles(), QStringList{});
        // Counted right: the same restore without a failure writes exactly that many times.
        failing.failWrite(0);
        Maintenance::restore(r.settings(), failing, backup);
        QCOMPARE(failing.writes(), writes);
    }
};

QTEST_GUILESS_MAIN(TestServerRegister)
#include "test_serverregister.moc"
