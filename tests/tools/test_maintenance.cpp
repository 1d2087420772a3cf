// What zorv-db does to a register (rekey, backup, restore, check) and how writers
// share the file: waiting for each other, failing only with a busy or full kind.

#include "RegisterFixture.h"

#include "data/DbError.h"
#include "data/KeyConfig.h"
#include "data/Maintenance.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "register/RegisterCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace zorv;
using namespace Qt::StringLiterals;

namespace {

struct Crash {};

// Every table's rows as text, in a fixed order: two registers with the same content
// give the same dump.
QStringList dump(SqliteConnection& db) {
    QStringList out;
    for (const Schema::Table& t : Schema::tables())
        out += db.textColumn(u"SELECT '%1:' || quote(rowid) || ',' || %2 FROM %1 ORDER BY rowid"_s.arg(t.name, [&t] {
            QStringList cols;
            for (const auto& c : t.columns)
                cols.append(u"quote(%1)"_s.arg(c.name));
            return cols.join(u" || ',' || "_s);
        }()));
    return out;
}

// A room with its three rows and the given residents, written as the forms do.
void addRoom(Connection& db, const QString& building, const QString& room, int capacity) {
    db.execute({u"INSERT INTO NumRoom (栋号, 房间号码, 入住性别, 可住人数, 入住人数, 空缺人数, 住宿费用) "
                "VALUES (?, ?, '男', ?, 0, ?, 880)"_s,
                {building, room, capacity, capacity}});
    db.execute({u"INSERT INTO SetRoom (栋号, 房间号码, 水表底数, 电表底数) VALUES (?, ?, 0, 0)"_s, {building, room}});
    db.execute({u"INSERT INTO RoomClear (栋号, 房间号码, 是否入住) VALUES (?, ?, '否')"_s, {building, room}});
}

// Checks a student into the room the way the check-in form does: read the counts,
// append the resident, write the counts back, all in one action.
void checkIn(Connection& db, const QString& number, const QString& building, const QString& room) {
    Transaction tx(db);
    Recordset counts(db);
    counts.open(Query::table(u"NumRoom"_s).where(u"栋号"_s, building).where(u"房间号码"_s, room));
    Recordset residents(db);
    residents.open(Query::table(u"StudentInfo"_s).where(u"学号"_s, number));
    residents.addNew();
    residents.putCollect(u"学号"_s, number);
    residents.putCollect(u"栋号"_s, building);
    residents.putCollect(u"房间号码"_s, room);
    residents.putCollect(u"床位号码"_s, number);
    residents.update();
    counts.putCollect(u"入住人数"_s, counts.collect(u"入住人数"_s).toInteger() + 1);
    counts.putCollect(u"空缺人数"_s, counts.collect(u"空缺人数"_s).toInteger() - 1);
    counts.update();
    tx.commit();
}

} // namespace

Q_DECLARE_METATYPE(zorv::Maintenance::RekeyStep)

class TestMaintenance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rekeyStoppedBetweenSteps_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<Maintenance::RekeyStep>("step");
        QTest::newRow("runs through") << false << Maintenance::RekeyStep::KeyRecorded;
        QTest::newRow("stopped with both keys recorded") << true << Maintenance::RekeyStep::PendingKeyRecorded;
        QTest::newRow("stopped after the file moved") << true << Maintenance::RekeyStep::FileRekeyed;
        QTest::newRow("stopped after the key was recorded") << true << Maintenance::RekeyStep::KeyRecorded;
    }
    void rekeyStoppedBetweenSteps() {
        QFETCH(bool, stop);
        QFETCH(Maintenance::RekeyStep, step);
        Register r;
        const QString oldKey = r.key();
        {
            auto db = r.open();
            addRoom(*db, u"1"_s, u"101"_s, 4);
            checkIn(*db, u"2004001"_s, u"1"_s, u"101"_s);
        }
        QStringList before;
        {
            auto db = r.open();
            before = dump(*db);
        }
        try {
            Maintenance::rekey(r.settings(), [&](Maintenance::RekeyStep s) {
                if (stop && s == step)
                    throw Crash{};
            });
            QVERIFY(!stop);
        } catch (const Crash&) {
            QVERIFY(stop);
        }
        // Whatever happened, the settings open the file, with everything in it.
        {
            auto db = r.open();
            QCOMPARE(dump(*db), before);
        }
        // A rekey stopped half-way is simply run again.
        if (stop)
            Maintenance::rekey(r.settings());
        const KeyConfig config(r.configPath());
        QVERIFY(config.pendingKey().isEmpty());
        QVERIFY(KeyConfig::isRawKey(config.key()));
        QVERIFY(config.key() != oldKey);
        QCOMPARE(permissions(r.configPath()), 0600u);
        auto db = r.open();
        QCOMPARE(dump(*db), before);
        db.reset();
        QVERIFY_THROWS_EXCEPTION(DbError, SqliteConnection::open(r.path(), oldKey));
    }

    void backupWhileWritingThenRestore() {
        Register r;
        const QString target = QDir(r.folder()).filePath(u"copy.db"_s);
        std::atomic<bool> stop = false;
        std::atomic<int> committed = 0;
        std::atomic<int> failures = 0;
        std::thread writer([&] {
            auto db = r.open();
            for (int i = 0; !stop; ++i) {
                try {
                    Transaction tx(*db);
                    db->execute({u"INSERT INTO FeeStd (水费, 电费) VALUES (?, ?)"_s, {i, u"x"_s.repeated(500)}});
                    tx.commit();
                    ++committed;
                } catch (const DbError&) {
                    ++failures;
                }
            }
        });
        while (committed < 50)
            QThread::msleep(5);
        const int atStart = committed;
        Maintenance::backup(r.settings(), target);
        const int atEnd = committed;
        QThread::msleep(100);
        stop = true;
        writer.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(permissions(target), 0600u);

        // The copy opens with the same key, is sound, and holds a consistent prefix of the writes.
        auto copy = RegisterFile::open(target, {r.key()}, RegisterFile::Purpose::Inspect).connection;
        const int rows = copy->textColumn(u"SELECT count(*) FROM FeeStd"_s).value(0).toInt();
        QVERIFY2(rows >= atStart && rows <= atEnd, qPrintable(u"%1 not in %2..%3"_s.arg(rows).arg(atStart).arg(atEnd)));
        QCOMPARE(copy->textColumn(u"SELECT count(*) FROM FeeStd WHERE 水费 < %1"_s.arg(rows)).value(0).toInt(), rows);
        const QStringList backedUp = dump(*copy);
        copy.reset();

        QStringList latest;
        {
            auto db = r.open();
            latest = dump(*db);
            QCOMPARE(latest.size(), committed.load());
            // Restore is refused while the register is open elsewhere, and changes nothing.
            try {
                Maintenance::restore(r.settings(), target);
                QFAIL("restored while the register was open");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Busy);
            }
            QCOMPARE(dump(*db), latest);
        }
        const QString kept = Maintenance::restore(r.settings(), target);
        {
            auto db = r.open();
            QCOMPARE(dump(*db), backedUp);
        }
        // The replaced content is kept, dated, owner-only.
        QVERIFY(QFileInfo(kept).fileName().startsWith(u"JsbDb.db.replaced-"_s));
        QCOMPARE(permissions(kept), 0600u);
        auto replaced = RegisterFile::open(kept, {r.key()}, RegisterFile::Purpose::Inspect).connection;
        QCOMPARE(dump(*replaced), latest);
        // Neither command overwrites an existing file.
        QVERIFY_THROWS_EXCEPTION(DbError, Maintenance::backup(r.settings(), target));
    }

    void checkFindsEachBreach_data() {
        QTest::addColumn<QStringList>("seed");
        QTest::addColumn<QStringList>("breaches");
        QTest::newRow("sound") << QStringList{} << QStringList{};
        QTest::newRow("count differs from residents")
            << QStringList{u"UPDATE NumRoom SET 入住人数 = 2, 空缺人数 = 2"_s}
            << QStringList{u"room 1/101: 入住人数 is 2 but 1 residents live there"_s};
        QTest::newRow("counts do not add up")
            << QStringList{u"UPDATE NumRoom SET 空缺人数 = 2"_s}
            << QStringList{u"room 1/101: 入住人数 1 + 空缺人数 2 is not 可住人数 4"_s};
        QTest::newRow("resident of no room")
            << QStringList{u"INSERT INTO StudentInfo (学号, 栋号, 房间号码, 床位号码) VALUES ('S2', '9', '901', '1')"_s}
            << QStringList{u"resident S2 lives in room 9/901, which does not exist"_s};
        QTest::newRow("bed taken twice")
            << QStringList{u"DROP INDEX ix_StudentInfo_2"_s,
                           u"INSERT INTO StudentInfo (学号, 栋号, 房间号码, 床位号码) VALUES ('S2', '1', '101', '1')"_s,
                           u"UPDATE NumRoom SET 入住人数 = 2, 空缺人数 = 2"_s}
            << QStringList{u"bed 1/101/1 is taken by 2 residents: S1, S2"_s};
        QTest::newRow("resident of the other sex")
            << QStringList{u"UPDATE StudentInfo SET 性别 = ' 女'"_s}
            << QStringList{u"resident S1 (女) lives in room 1/101, a room for 男"_s};
        QTest::newRow("bed beyond the room's capacity")
            << QStringList{u"UPDATE StudentInfo SET 床位号码 = '5'"_s}
            << QStringList{u"resident S1 has bed 5 in room 1/101, which has beds 1 to 4"_s};
        QTest::newRow("bed 0") << QStringList{u"UPDATE StudentInfo SET 床位号码 = '0'"_s}
                               << QStringList{u"resident S1 has bed 0 in room 1/101, which has beds 1 to 4"_s};
        QTest::newRow("another gender text and a named bed are sound")
            << QStringList{u"UPDATE StudentInfo SET 性别 = 'w', 床位号码 = '5号上铺'"_s} << QStringList{};
        QTest::newRow("room without its SetRoom row")
            << QStringList{u"DELETE FROM SetRoom"_s} << QStringList{u"room 1/101 has no SetRoom row"_s};
        QTest::newRow("room without its RoomClear row")
            << QStringList{u"DELETE FROM RoomClear"_s} << QStringList{u"room 1/101 has no RoomClear row"_s};
        QTest::newRow("RoomClear row of no room")
            << QStringList{u"INSERT INTO RoomClear (栋号, 房间号码, 是否入住) VALUES ('2', '201', '是')"_s}
            << QStringList{u"room 2/201 has no NumRoom row"_s, u"room 2/201 has no SetRoom row"_s};
    }
    void checkFindsEachBreach() {
        QFETCH(QStringList, seed);
        QFETCH(QStringList, breaches);
        Register r;
        {
            auto db = r.open();
            addRoom(*db, u"1"_s, u"101"_s, 4);
            checkIn(*db, u"S1"_s, u"1"_s, u"101"_s);
            db->execute({u"UPDATE StudentInfo SET 床位号码 = '1'"_s, {}});
            for (const QString& sql : seed)
                db->execute({sql, {}});
        }
        QCOMPARE(Maintenance::check(r.settings(), registerBreaches), breaches);
        const ToolRun run = runTool({u"check"_s, u"--db"_s, r.path()}, r.configPath());
        QCOMPARE(run.exitCode, breaches.isEmpty() ? 0 : 1);
        QStringList printed = run.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!printed.isEmpty());
        printed.removeLast(); // the closing line
        QCOMPARE(printed, breaches);
    }

    void busyWriterWaitedForThenReported() {
        Register r;
        auto mine = r.open();
        auto other = r.open();
        // Another program holds the write lock briefly: the action waits and succeeds.
        other->begin();
        std::thread release([&] {
            QThread::msleep(300);
            other->rollback();
        });
        QElapsedTimer clock;
        clock.start();
        {
            Transaction tx(*mine);
            mine->execute({u"INSERT INTO FeeStd (水费) VALUES (1)"_s, {}});
            tx.commit();
        }
        release.join();
        QVERIFY(clock.elapsed() >= 250);
        // Held beyond the wait: the action fails as busy and writes nothing.
        other->begin();
        other->execute({u"INSERT INTO FeeStd (水费) VALUES (2)"_s, {}});
        mine->setBusyTimeout(200);
        try {
            Transaction tx(*mine);
            mine->execute({u"INSERT INTO FeeStd (水费) VALUES (3)"_s, {}});
            tx.commit();
            QFAIL("wrote while another connection held the write lock");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Busy);
        }
        QVERIFY(!mine->inTransaction());
        other->rollback();
        QCOMPARE(mine->textColumn(u"SELECT group_concat(水费) FROM FeeStd"_s), QStringList{u"1.0"_s});
    }

    void twoWritersAtFullSpeed() {
        Register r;
        {
            auto db = r.open();
            addRoom(*db, u"1"_s, u"101"_s, 1'000'000);
        }
        std::atomic<int> failures = 0;
        int done[2] = {0, 0};
        QStringList errors[2];
        const auto work = [&](int writer) {
            auto db = r.open();
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; clock.elapsed() < 2000; ++i) {
                try {
                    checkIn(*db, u"%1-%2"_s.arg(writer).arg(i), u"1"_s, u"101"_s);
                    ++done[writer];
                } catch (const DbError& e) {
                    ++failures;
                    errors[writer].append(e.message());
                }
            }
        };
        std::thread a(work, 0);
        std::thread b(work, 1);
        a.join();
        b.join();
        QVERIFY2(failures == 0, qPrintable((errors[0] + errors[1]).join(u"; "_s)));
        QVERIFY(done[0] > 0 && done[1] > 0);
        auto db = r.open();
        QCOMPARE(db->textColumn(u"SELECT count(*) FROM StudentInfo"_s).value(0).toInt(), done[0] + done[1]);
        QCOMPARE(db->textColumn(u"SELECT 入住人数 FROM NumRoom"_s).value(0).toInt(), done[0] + done[1]);
        db.reset();
        QCOMPARE(Maintenance::check(r.settings(), registerBreaches), QStringList{});
    }

    void fullDiskRollsBack() {
        TinyDisk disk(1024);
        if (!disk.ok())
            QSKIP("needs root and a tmpfs mount to fill a disk safely; not available here");
        QTemporaryDir settingsDir;
        const QString config = settingsDir.filePath(u"zorv.conf"_s);
        writeFile(config, "[database]\n");
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, config);
        const QString path = QDir(disk.path()).filePath(u"JsbDb.db"_s);
        Maintenance::init(DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env));
        // Read again: init wrote the new key.
        auto db = RegisterFile::open(DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env)).connection;
        addRoom(*db, u"1"_s, u"101"_s, 4);
        const QStringList before = dump(*db);
        disk.fill();
        try {
            Transaction tx(*db);
            for (int i = 0; i < 20; ++i)
                db->execute({u"INSERT INTO WeiJi (学号, 违纪原因) VALUES (?, ?)"_s, {i, u"违"_s.repeated(100'000)}});
            tx.commit();
            QFAIL("a full disk took the rows");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Full);
        }
        QVERIFY(!db->inTransaction());
        // The program goes on: what was there is still there, and writes work again once there is room.
        QCOMPARE(dump(*db), before);
        QVERIFY(QFile::remove(QDir(disk.path()).filePath(u"filler"_s)));
        checkIn(*db, u"S1"_s, u"1"_s, u"101"_s);
        QCOMPARE(db->textColumn(u"SELECT 入住人数 FROM NumRoom"_s), QStringList{u"1"_s});
    }

    void initOnFullDiskLeavesNothing() {
        TinyDisk disk(256);
        if (!disk.ok())
            QSKIP("needs root and a tmpfs mount to fill a disk safely; not available here");
        disk.fill();
        QTemporaryDir settingsDir;
        const QString config = settingsDir.filePath(u"zorv.conf"_s);
        writeFile(config, "[database]\n");
        const QString path = QDir(disk.path()).filePath(u"JsbDb.db"_s);
        const ToolRun run = runTool({u"init"_s, u"--db"_s, path}, config);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"filler"_s});
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "test_maintenance.moc"
