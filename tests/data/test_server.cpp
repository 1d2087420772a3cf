/*
 * Tests the PostgreSQL engine behind Connection: server settings parsing, placeholder numbering,
 * column types and a hidden key, write-back by that key, serialisation conflicts, the advisory
 * lock an action holds, lost and renewed sessions, copying registers between SQLite and the
 * server, and the prepared-statement cache. Slots that need a live server skip unless
 * TestDatabase::onServer(). Such a test builds a TestDatabase and usually a second "desk" session
 * with connectAgain(). The TestDatabase's own connection() serves as an outside observer, used to
 * terminate the desk's session or to count rows and locks. The helpers scope their catalog queries
 * (pg_stat_activity, pg_locks, pg_prepared_statements) to the desk by its backend pid.
 */
#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/OpenRegister.h"
#include "data/PgConnection.h"
#include "data/Recordset.h"
#include "data/RegisterCopy.h"
#include "data/Retry.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace zorv;

namespace {

// A macro: QSKIP leaves the function it is written in.
#define REQUIRE_SERVER()                                                                                               \
    if (!TestDatabase::onServer())                                                                                     \
    QSKIP("needs ZORV_TEST_ENGINE=postgresql (scripts/test.sh runs it on a throwaway server)")

// Every row of every table, in a stable order, as text.
QStringList tablesOf(Connection& db) {
    QStringList out;
    // Columns are selected by their declared names rather than with *, so the hidden key never
    // shows up. Rows are sorted within each table while the tables keep Schema order, so two
    // registers compare equal whatever their storage order.
    for (const Schema::Table& t : Schema::recordTables()) {
        QStringList names;
        for (const Schema::Column& c : t.columns)
            names.append(c.name);
        Recordset rs(db, Query::select(u"select %1 from %2"_s.arg(names.join(u", "_s), t.name)));
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < names.size(); ++i) {
                const Value v = rs.value(i);
                // Text gets a leading quote, so text "1" ('1) differs from integer 1 (1) and text
                // "NULL" differs from a real NULL. Numbers go through toText, so a real must print
                // the same on both engines.
                cells.append(v.isNull() ? u"NULL"_s : (v.isText() ? u"'"_s + v.toText() : v.toText()));
            }
            rows.append(t.name + u": "_s + cells.join(u"|"_s));
        }
        rows.sort();
        out += rows;
    }
    return out;
}

QString backendPid(Connection& db) {
    // The pid of the server process behind this session. It changes when the session is replaced.
    return Recordset(db, Query::select(u"select pg_backend_pid()"_s)).value(0).toText();
}

// Ends a desk's session from another connection and waits until it is gone.
void terminate(Connection& other, const QString& pid) {
    // Passing 5000 makes pg_terminate_backend wait up to 5 s for the process to exit. The test
    // expects the single result row as integer 1, so it goes on only once the session is really
    // gone.
    const Recordset ended(other, Query::select(u"select pg_terminate_backend(pid, 5000) from pg_stat_activity"_s)
                                     .whereExpr(u"pid=?"_s, {pid.toLongLong()}));
    QCOMPARE(ended.value(0), Value(qint64{1}));
}

// How many statements of this text the desk's session holds prepared.
qint64 preparedCount(Connection& desk, const QString& sql) {
    // pg_prepared_statements holds the text as sent to the server, with $n placeholders. The
    // lookup therefore numbers sql first, so "栋号=?" is searched as "栋号=$1".
    const Recordset rs(desk, Query::select(u"select count(*) from pg_prepared_statements"_s)
                                 .whereExpr(u"statement=?"_s, {PgConnection::numbered(sql)}));
    return rs.value(0).toInteger();
}

void addFlag(Connection& db, const QString& room) {
    // Adds one RoomClear row with fixed values apart from room. The tests count these rows to see
    // which writes survived.
    db.insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s}, {u"1"_s, room, u"否"_s});
}

} // namespace

// The server engine's own behaviour; the suites of the forms run on it as they are.
class TestServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverSettings_data();
    void serverSettings();
    void unreachableServerGivesItsReason();
    void placeholdersAreNumberedOutsideQuotes_data();
    void placeholdersAreNumberedOutsideQuotes();
    void tablesHaveTheirTypesAndAHiddenKey();
    void rowsAreWrittenBackByTheHiddenKey();
    void concurrentWriteSkewIsAConflict();
    void anActionsLockIsGoneWhenItEnds_data();
    void anActionsLockIsGoneWhenItEnds();
    void serverGoingAwayLeavesNothingHalfWritten();
    void lostTransactionIsNotJoinedOnANewSession();
    void readTransactionHoldsNoActionLock();
    void idleDeskConnectsAgainAtItsNextAction_data();
    void idleDeskConnectsAgainAtItsNextAction();
    void failedReconnectGivesTheServersReason();
    void copyRoundTripGivesIdenticalTables();
    void statementsArePreparedOncePerSession_data();
    void statementsArePreparedOncePerSession();
    void preparedStatementsStayBounded();
    void failuresOfPreparedStatementsKeepTheirKinds();
    void changedTableRunsTheActionAgain_data();
    void changedTableRunsTheActionAgain();
};

// An empty conninfo means the row must be refused, with refusal as a fragment of the error.
void TestServer::serverSettings_data() {
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("conninfo"); // empty when refused
    QTest::addColumn<QString>("refusal");
    QTest::newRow("conninfo") << u"engine = postgresql\nconninfo = host=/tmp dbname=zorv sslmode=require"_s
                              << u"host=/tmp dbname=zorv sslmode=require"_s << QString();
    // The engine name is matched without case, and a service entry becomes the conninfo
    // "service=<name>".
    QTest::newRow("service") << u"engine=PostgreSQL\nservice=zorv"_s << u"service=zorv"_s << QString();
    // A password is refused both as a keyword and inside a URI.
    QTest::newRow("password") << u"engine=postgresql\nconninfo=host=h password=secret"_s << QString()
                              << u"不能写数据库密码"_s;
    QTest::newRow("password in a URI") << u"engine=postgresql\nconninfo=postgresql://u:secret@h/zorv"_s << QString()
                                       << u"不能写数据库密码"_s;
    QTest::newRow("no server named") << u"engine=postgresql"_s << QString() << u"conninfo 或 service"_s;
    QTest::newRow("unknown engine") << u"engine=oracle\nkey=x"_s << QString() << u"oracle"_s;
}

void TestServer::serverSettings() {
    QFETCH(QString, entries);
    QFETCH(QString, conninfo);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QFile f(dir.filePath(u"zorv.conf"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The settings are written as a [database] group.
    f.write((u"[database]\n"_s + entries + u"\n"_s).toUtf8());
    f.close();
    // dir holds zorv.conf beside the "program", so resolve reads it as the settings file. The
    // empty environment keeps the machine's own variables out.
    const auto s = DatabaseSettings::resolve({u"zorv"_s}, QProcessEnvironment(), dir.path());
    if (refusal.isEmpty()) {
        QVERIFY2(s.ok(), qPrintable(s.error));
        QVERIFY(s.onServer);
        QCOMPARE(s.conninfo, conninfo);
    } else {
        QVERIFY(!s.ok());
        QVERIFY2(s.error.contains(refusal), qPrintable(s.error));
        // The refusal must not echo the password back.
        QVERIFY(!s.error.contains(u"secret"_s));
    }
}

void TestServer::unreachableServerGivesItsReason() {
    QTemporaryDir dir; // no server listens in an empty folder
    DatabaseSettings settings;
    settings.onServer = true;
    // A host starting with '/' is a Unix-socket folder to libpq. Nothing listens in this empty
    // folder, so the connect fails, and connect_timeout=2 bounds the wait. The error must name the
    // folder.
    settings.conninfo = u"host=%1 dbname=zorv connect_timeout=2"_s.arg(dir.path());
    try {
        openRegister(settings);
        QFAIL("opened a register on no server");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(dir.path()), qPrintable(e.message()));
    }
}

void TestServer::placeholdersAreNumberedOutsideQuotes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    // A ? inside single quotes or inside a double-quoted name is left alone, and a doubled ''
    // keeps the text open. Only the replaced marks are counted, so the third row's sole real
    // placeholder becomes $1.
    QTest::newRow("plain") << u"a=? AND b=?"_s << u"a=$1 AND b=$2"_s;
    QTest::newRow("in text") << u"a='?' AND b=?"_s << u"a='?' AND b=$1"_s;
    QTest::newRow("quoted name") << u"\"x?\"=? AND c='it''s ?'"_s << u"\"x?\"=$1 AND c='it''s ?'"_s;
    QTest::newRow("none") << u"select 1"_s << u"select 1"_s;
}

void TestServer::placeholdersAreNumberedOutsideQuotes() {
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    // A pure text function, so this runs without a server.
    QCOMPARE(PgConnection::numbered(sql), numbered);
}

void TestServer::tablesHaveTheirTypesAndAHiddenKey() {
    REQUIRE_SERVER();
    TestDatabase t;
    Connection& db = t.connection();
    // An empty missing() list means every table exists, and the stored schema version matches the
    // code's.
    QVERIFY(Schema::missing(db).isEmpty());
    QCOMPARE(db.schemaVersion(), Schema::version());
    // Types as the file declares them: text, bigint, double precision; the key first and hidden.
    for (const Schema::Table& table : Schema::recordTables()) {
        // INTEGER maps to bigint, REAL to double precision and any other type to text, with
        // _zorv_id bigint first. The table name is lowered because PostgreSQL folds unquoted names
        // to lower case.
        QStringList expected{u"_zorv_id bigint"_s};
        for (const Schema::Column& c : table.columns)
            expected.append(
                c.name + u" "_s +
                (c.type == u"INTEGER"_s ? u"bigint"_s : (c.type == u"REAL"_s ? u"double precision"_s : u"text"_s)));
        QCOMPARE(
            t.column(u"select column_name || ' ' || data_type from information_schema.columns "
                     u"where table_schema = current_schema() and table_name = '%1' order by ordinal_position"_s.arg(
                         table.name.toLower())),
            expected);
        Recordset all(db, Query::table(table.name));
        // Reading a table yields exactly its declared columns, with the hidden key left out.
        QVERIFY(!all.columns().contains(QString::fromLatin1(PgConnection::HiddenKey)));
        QCOMPARE(all.columns().size(), table.columns.size());
    }
}

void TestServer::rowsAreWrittenBackByTheHiddenKey() {
    REQUIRE_SERVER();
    TestDatabase t;
    Connection& db = t.connection();
    // The two rows differ only in room number, so the update and the delete each prove the
    // write-back hit just the row the recordset was on.
    for (const QString& room : {u"101"_s, u"102"_s})
        db.insert(u"NumRoom"_s, {u"栋号"_s, u"房间号码"_s, u"可住人数"_s, u"住宿费用"_s}, {u"1"_s, room, 4, 880.5});
    {
        Recordset rs(db, Query::table(u"NumRoom"_s).where(u"房间号码"_s, u"102"_s));
        // Integers come back as qint64 and reals as double.
        QCOMPARE(rs.collect(u"可住人数"_s), Value(qint64{4}));
        QCOMPARE(rs.collect(u"住宿费用"_s), Value(880.5));
        rs.putCollect(u"可住人数"_s, 6);
        rs.update();
    }
    // Ordered by room: 101 keeps 4 and 102 now has 6.
    QCOMPARE(t.column(u"select 可住人数 from NumRoom order by 房间号码"_s), (QStringList{u"4"_s, u"6"_s}));
    // A select of its own hides the key too.
    Recordset star(db, Query::select(u"select * from NumRoom"_s));
    QCOMPARE(star.columns().first(), u"栋号"_s);
    Recordset first(db, Query::table(u"NumRoom"_s).where(u"房间号码"_s, u"101"_s));
    first.deleteCurrent();
    QCOMPARE(t.column(u"select 房间号码 from NumRoom"_s), QStringList{u"102"_s});
}

void TestServer::concurrentWriteSkewIsAConflict() {
    REQUIRE_SERVER();
    TestDatabase t;
    // Two independent sessions. Both begin and both read before either writes, so each has seen
    // bed 1 free.
    const auto a = t.connectAgain();
    const auto b = t.connectAgain();
    // Both desks see bed 1 free, both take it: the second to commit must not succeed.
    for (Connection* db : {a.get(), b.get()}) {
        db->begin();
        QCOMPARE(Recordset(*db, Query::table(u"StudentInfo"_s).where(u"床位号码"_s, u"1"_s)).isEmpty(), true);
    }
    a->insert(u"StudentInfo"_s, {u"学号"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
              {u"1"_s, u"1"_s, u"101"_s, u"1"_s});
    // a commits first. b's insert or its commit must then throw a Conflict, and either step may be
    // the one that throws, since both sit inside the try.
    a->commit();
    try {
        b->insert(u"StudentInfo"_s, {u"学号"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                  {u"2"_s, u"1"_s, u"101"_s, u"1"_s});
        b->commit();
        QFAIL("the second check-in of the same bed was stored");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::Conflict);
    }
    // Rolling back ends b's failed transaction, leaving only a's row.
    b->rollback();
    QCOMPARE(t.count(u"StudentInfo"_s), qint64{1});
}

void TestServer::anActionsLockIsGoneWhenItEnds_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("commit") << u"commit"_s;
    QTest::newRow("rollback") << u"rollback"_s;
    QTest::newRow("commit refused by the server") << u"refused"_s;
}

// Another desk must be able to run alone (exclusive lock) once an action is over,
// however it ended.
void TestServer::anActionsLockIsGoneWhenItEnds() {
    REQUIRE_SERVER();
    QFETCH(QString, end);
    TestDatabase t;
    const auto desk = t.connectAgain();
    // Only this desk's locks: other suites may share the server.
    const QString pid = Recordset(*desk, Query::select(u"select pg_backend_pid()"_s)).value(0).toText();
    const QString locks = u"select count(*) from pg_locks where locktype = 'advisory' and pid = %1"_s.arg(pid);
    desk->begin();
    desk->insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s}, {u"1"_s, u"101"_s, u"否"_s});
    // One advisory lock is held while the action writes.
    QCOMPARE(t.column(locks), QStringList{u"1"_s});
    if (end == u"rollback"_s) {
        desk->rollback();
    } else if (end == u"commit"_s) {
        desk->commit();
    } else {
        // A deferred check fails only at the commit itself.
        desk->execute({u"CREATE TEMP TABLE once (n int UNIQUE DEFERRABLE INITIALLY DEFERRED)"_s, {}});
        desk->execute({u"INSERT INTO once VALUES (1), (1)"_s, {}});
        QVERIFY_THROWS_EXCEPTION(DbError, desk->commit());
    }
    QVERIFY(!desk->inTransaction());
    QCOMPARE(t.column(locks), QStringList{u"0"_s});
    // The row survives only a commit: 1 for commit, 0 for rollback or a refused commit.
    QCOMPARE(t.count(u"RoomClear"_s), qint64{end == u"commit"_s ? 1 : 0});
}

void TestServer::serverGoingAwayLeavesNothingHalfWritten() {
    REQUIRE_SERVER();
    TestDatabase t;
    const auto desk = t.connectAgain();
    const QString pid = Recordset(*desk, Query::select(u"select pg_backend_pid()"_s)).value(0).toText();
    try {
        // The Transaction object's scope ends during the throw, so the rollback path runs on a
        // dead session.
        Transaction tx(*desk);
        desk->insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s}, {u"1"_s, u"101"_s, u"否"_s});
        // t.column just runs the terminate statement from the observing connection.
        t.column(u"select pg_terminate_backend(%1)"_s.arg(pid));
        desk->insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s}, {u"1"_s, u"102"_s, u"否"_s});
        tx.commit();
        QFAIL("a write on a lost connection succeeded");
    } catch (const DbError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    // Not even the insert made before the session died is kept.
    QCOMPARE(t.count(u"RoomClear"_s), qint64{0});
}

void TestServer::lostTransactionIsNotJoinedOnANewSession() {
    REQUIRE_SERVER();
    TestDatabase t;
    const auto desk = t.connectAgain();
    const QString pid = backendPid(*desk);
    {
        Transaction tx(*desk);
        addFlag(*desk, u"101"_s);
        // terminate waits until the session is gone, so the next write is sure to meet the lost
        // connection.
        terminate(t.connection(), pid);
        try {
            addFlag(*desk, u"102"_s);
            QFAIL("a write on a lost connection succeeded");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Lost);
        }
        // Still the broken transaction: a nested one joins it and fails, rather than
        // writing on a new session what the outer one would then claim to commit.
        QVERIFY(desk->inTransaction());
        Transaction nested(*desk);
        QVERIFY_THROWS_EXCEPTION(DbError, addFlag(*desk, u"103"_s));
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    // Leaving the scope destroys nested and then tx, which clears the desk's transaction state.
    QVERIFY(!desk->inTransaction());
    QCOMPARE(t.count(u"RoomClear"_s), qint64{0});

    // The next transaction runs on a new session, set up as the first one was.
    Transaction next(*desk);
    QVERIFY(backendPid(*desk) != pid);
    // enable_seqscan is off on the new session just as on the first, showing the session setup ran
    // again.
    QCOMPARE(Recordset(*desk, Query::select(u"select current_setting('enable_seqscan')"_s)).value(0).toText(),
             u"off"_s);
    addFlag(*desk, u"104"_s);
    next.commit();
    QCOMPARE(t.column(u"select 房间号码 from RoomClear"_s), QStringList{u"104"_s});
}

// A query waits for no desk's action, even one running alone, and reads a single snapshot
// that takes no part in the actions' serialisation.
void TestServer::readTransactionHoldsNoActionLock() {
    REQUIRE_SERVER();
    TestDatabase t;
    const auto desk = t.connectAgain();
    const QString locks =
        u"select count(*) from pg_locks where locktype = 'advisory' and pid = %1"_s.arg(backendPid(*desk));
    const auto alone = t.connectAgain();
    // alone runs exclusively, holds its lock and leaves its row uncommitted.
    alone->setExclusive(true);
    alone->begin();
    addFlag(*alone, u"101"_s);

    desk->execute({u"SET lock_timeout = '5s'"_s, {}}); // a mistake fails, rather than hangs
    // If this read waited for alone's lock, the lock_timeout set above would make it fail instead
    // of hanging.
    Transaction read(*desk, Transaction::Read);
    QCOMPARE(t.column(locks), QStringList{u"0"_s});
    const Recordset mode(*desk, Query::select(u"select current_setting('transaction_isolation'), "
                                              u"current_setting('transaction_read_only')"_s));
    QCOMPARE(mode.value(0).toText(), u"repeatable read"_s);
    QCOMPARE(mode.value(1).toText(), u"on"_s);
    // 0 rows, because alone's row is not committed yet.
    QCOMPARE(Recordset(*desk, Query::select(u"select count(*) from RoomClear"_s)).value(0), Value(qint64{0}));
    // The read finishes before alone commits, so it never waited on alone.
    read.commit();
    alone->commit();
    QVERIFY(!desk->inTransaction());
    QCOMPARE(t.column(locks), QStringList{u"0"_s});
}

void TestServer::idleDeskConnectsAgainAtItsNextAction_data() {
    // query picks a Read transaction, while a write row begins a Write transaction and adds a row.
    QTest::addColumn<bool>("query");
    QTest::newRow("write") << false;
    QTest::newRow("query") << true;
}

void TestServer::idleDeskConnectsAgainAtItsNextAction() {
    REQUIRE_SERVER();
    QFETCH(bool, query);
    TestDatabase t;
    addFlag(t.connection(), u"100"_s);
    const auto desk = t.connectAgain();
    const QString pid = backendPid(*desk);
    // libpq learns of it only when the action's first call fails; nothing had started.
    terminate(t.connection(), pid);
    // The begin meets the dead session. Since nothing had run in it, the desk connects again
    // instead of failing. The count is 100 alone for a query, or 100 and 101 for a write.
    Transaction tx(*desk, query ? Transaction::Read : Transaction::Write);
    if (!query)
        addFlag(*desk, u"101"_s);
    QCOMPARE(Recordset(*desk, Query::select(u"select count(*) from RoomClear"_s)).value(0),
             Value(qint64{query ? 1 : 2}));
    tx.commit();
    QVERIFY(backendPid(*desk) != pid);
    QCOMPARE(t.count(u"RoomClear"_s), qint64{query ? 1 : 2});
}

void TestServer::failedReconnectGivesTheServersReason() {
    REQUIRE_SERVER();
    // A database of its own, dropped under the desk: the session ends and cannot be made again.
    const QString base = qEnvironmentVariable("ZORV_TEST_PGCONNINFO");
    const QString name = u"zorv_gone_%1"_s.arg(QCoreApplication::applicationPid());
    const auto admin = PgConnection::connect(base);
    admin->execute({u"CREATE DATABASE "_s + name, {}});
    const auto desk = PgConnection::connect(base + u" dbname="_s + name);
    // WITH (FORCE) ends the desk's session as the database is dropped.
    admin->execute({u"DROP DATABASE %1 WITH (FORCE)"_s.arg(name), {}});
    // The second attempt checks that a failed reconnect also fails cleanly with Lost and the
    // server's reason, naming the database, and leaves no open transaction.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Transaction tx(*desk);
            QFAIL("began a transaction on a database that is gone");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Lost);
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
        QVERIFY(!desk->inTransaction());
    }
}

void TestServer::copyRoundTripGivesIdenticalTables() {
    REQUIRE_SERVER();
    QTemporaryDir dir;
    // The rows cover text, integer, a real (880.25), 0.1 + 0.2 (not exactly 0.3 as a double), a
    // NULL, and text holding quotes and a ?.
    const auto file = SqliteConnection::create(dir.filePath(u"a.db"_s), TestDatabase::key());
    file->insert(u"StudentInfo"_s, {u"学号"_s, u"姓名"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s},
                 {u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s, 880.25});
    file->insert(u"NumRoom"_s, {u"栋号"_s, u"房间号码"_s, u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s},
                 {u"1"_s, u"101"_s, 4, 1, 3});
    file->insert(u"FeeStd"_s, {u"水费"_s, u"电费"_s}, {0.1 + 0.2, Value()});
    file->insert(u"WeiJi"_s, {u"学号"_s, u"违纪原因"_s}, {u"2004001"_s, u"它's \"引号\" ?"_s});
    const QStringList original = tablesOf(*file);

    TestDatabase server;
    // One entry per record table comes back.
    const QStringList copied = copyRegister(*file, server.connection());
    QCOMPARE(copied.size(), Schema::recordTables().size());
    QCOMPARE(tablesOf(server.connection()), original);
    // A second copy onto a register with rows is refused and adds nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, copyRegister(*file, server.connection()));
    QCOMPARE(server.count(u"StudentInfo"_s), qint64{1});

    const auto home = SqliteConnection::create(dir.filePath(u"b.db"_s), TestDatabase::key());
    // Copying back into a fresh file closes the round trip, and it must match the first file's
    // dump.
    copyRegister(server.connection(), *home);
    QCOMPARE(tablesOf(*home), original);
}

void TestServer::statementsArePreparedOncePerSession_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("prepared");
    // select, WITH and update texts are prepared, and leading blanks or mixed case do not hide a
    // select. A DO block runs unprepared, so 0 is expected.
    QTest::newRow("select") << u"select 房间号码 from RoomClear where 栋号=?"_s << qint64{1};
    QTest::newRow("blanks and case") << u" \n\tSeLeCt count(*) from RoomClear where 栋号=?"_s << qint64{1};
    QTest::newRow("with") << u"WITH r AS (select * from RoomClear where 栋号=?) select count(*) from r"_s << qint64{1};
    QTest::newRow("update") << u"update RoomClear set 是否入住='是' where 栋号=?"_s << qint64{1};
    QTest::newRow("other statements") << u"DO $$ BEGIN PERFORM 1; END $$"_s << qint64{0};
}

void TestServer::statementsArePreparedOncePerSession() {
    REQUIRE_SERVER();
    QFETCH(QString, sql);
    QFETCH(qint64, prepared);
    TestDatabase t;
    const auto desk = t.connectAgain();
    addFlag(*desk, u"101"_s);
    // Only texts with a ? get the one parameter.
    const QList<Value> params = sql.contains(u'?') ? QList<Value>{u"1"_s} : QList<Value>{};
    {
        // Prepared in a transaction that is rolled back: the statement outlives it.
        Transaction tx(*desk);
        desk->execute({sql, params});
    }
    // After the rollback, the same text run again still counts one prepared statement, not two.
    desk->execute({sql, params});
    QCOMPARE(preparedCount(*desk, sql), prepared);

    // A new session prepares its statements again.
    terminate(t.connection(), backendPid(*desk));
    Transaction tx(*desk);
    desk->execute({sql, params});
    desk->execute({sql, params});
    QCOMPARE(preparedCount(*desk, sql), prepared);
    tx.commit();
}

void TestServer::preparedStatementsStayBounded() {
    REQUIRE_SERVER();
    TestDatabase t;
    const auto desk = t.connectAgain();
    const QString count = u"select count(*) from pg_prepared_statements"_s;
    // Outside a transaction the full cache is dropped; inside one, further texts run unprepared.
    for (const bool inTransaction : {false, true}) {
        std::optional<Transaction> tx;
        if (inTransaction)
            tx.emplace(*desk);
        // StatementLimit + 20 distinct texts, "select 0", "select 1" and so on, overflow the
        // cache. Inside the transaction, n = -i makes new texts such as "select -3". Either way
        // the session must end up holding between 1 and StatementLimit statements.
        for (int i = 0; i < PgConnection::StatementLimit + 20; ++i) {
            const int n = inTransaction ? -i : i;
            QCOMPARE(Recordset(*desk, Query::select(u"select %1"_s.arg(n))).value(0), Value(qint64{n}));
        }
        const qint64 held = Recordset(*desk, Query::select(count)).value(0).toInteger();
        QVERIFY2(held > 0 && held <= PgConnection::StatementLimit, qPrintable(QString::number(held)));
        if (tx)
            tx->commit();
    }
}

void TestServer::failuresOfPreparedStatementsKeepTheirKinds() {
    REQUIRE_SERVER();
    TestDatabase t;
    const auto desk = t.connectAgain();
    // Refused when prepared, and refused at run time by a statement prepared before.
    for (const QString& sql : {u"select * from no_such_table"_s, u"select 1 / ?"_s}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                desk->execute({sql, {0}});
                QFAIL("a failing statement succeeded");
            } catch (const DbError& e) {
                // Kind Other, neither Lost nor Conflict.
                QCOMPARE(e.kind(), DbError::Kind::Other);
                QVERIFY(!e.message().isEmpty());
            }
        }
    }
    // The statement prepared before still runs.
    QCOMPARE(desk->execute({u"select 1 / ?"_s, {1}}), qint64{1});
}

void TestServer::changedTableRunsTheActionAgain_data() {
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<QString>("column");
    // Another desk upgrades the register while this one runs: a statement prepared before
    // no longer fits the table.
    QTest::newRow("column added elsewhere") << true << u"备注"_s;
    // The session's statements are dropped under the cache.
    QTest::newRow("statements dropped") << false << u"是否入住"_s;
}

// Either way the action runs again from its start, on statements prepared afresh.
void TestServer::changedTableRunsTheActionAgain() {
    REQUIRE_SERVER();
    QFETCH(bool, upgrade);
    QFETCH(QString, column);
    TestDatabase t;
    const auto desk = t.connectAgain();
    int runs = 0;
    QStringList columns;
    // runs restarts at 0 for each action, and runRetrying calls the body again on failure. Each
    // run writes room 100 + runs, so the first action writes 101.
    const auto action = [&] {
        runs = 0;
        runRetrying(*desk, [&] {
            ++runs;
            Transaction tx(*desk);
            columns = Recordset(*desk, Query::select(u"select * from RoomClear"_s)).columns();
            addFlag(*desk, QString::number(100 + runs));
            tx.commit();
        });
    };
    // The first action writes room 101 and must not see the column added later.
    action();
    QCOMPARE(columns.contains(u"备注"_s), false);
    // Either the table gains a column from another session, or the desk's server-side statements
    // are dropped while its cache still lists them.
    if (upgrade)
        t.connection().execute({u"ALTER TABLE RoomClear ADD COLUMN 备注 text"_s, {}});
    else
        desk->execute({u"DEALLOCATE ALL"_s, {}});
    // The first run fails on the change, and the retry writes room 102, giving two rows in all.
    action();
    QVERIFY2(columns.contains(column), qPrintable(columns.join(u","_s)));
    QCOMPARE(runs, 2); // the first run met the change and wrote nothing
    QCOMPARE(t.count(u"RoomClear"_s), qint64{2});
}

// Gives main() with an application object. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestServer)
#include "test_server.moc"
