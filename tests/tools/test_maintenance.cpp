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
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace zorv;
using namespace Qt::StringLiterals;

namespace {

// Thrown from a rekey step callback to stop the rekey between steps. As its own type it is never
// mistaken for a DbError.
struct Crash {};

// Every table's rows as text, in a fixed order: two registers with the same content
// give the same dump.
QStringList dump(SqliteConnection& db) {
    // quote() keeps NULL, the text '1' and the number 1 apart. Because each line carries the
    // rowid, a copy that renumbered rows would dump differently.
    QStringList out;
    for (const Schema::Table& t : Schema::recordTables())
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
    // SetRoom gets zero meter readings and RoomClear gets 否. 入住人数 starts at 0 and 空缺人数 equals the
    // capacity.
    db.execute({u"INSERT INTO NumRoom (栋号, 房间号码, 入住性别, 可住人数, 入住人数, 空缺人数, 住宿费用) "
                "VALUES (?, ?, '男', ?, 0, ?, 880)"_s,
                {building, room, capacity, capacity}});
    db.execute({u"INSERT INTO SetRoom (栋号, 房间号码, 水表底数, 电表底数) VALUES (?, ?, 0, 0)"_s, {building, room}});
    db.execute({u"INSERT INTO RoomClear (栋号, 房间号码, 是否入住) VALUES (?, ?, '否')"_s, {building, room}});
}

// Checks a student into the room the way the check-in form does: read the counts,
// append the resident, write the counts back, all in one action.
void checkIn(Connection& db, const QString& number, const QString& building, const QString& room) {
    // The transaction makes the resident row and the count change commit together or not at all.
    // Concurrent writers rely on this not to lose an increment.
    Transaction tx(db);
    Recordset counts(db);
    counts.open(Query::table(u"NumRoom"_s).where(u"栋号"_s, building).where(u"房间号码"_s, room));
    Recordset residents(db);
    // The query on the student number serves as the target for addNew. The number is also used as
    // the bed number, so every student gets a distinct bed.
    residents.open(Query::table(u"StudentInfo"_s).where(u"学号"_s, number));
    residents.addNew();
    residents.putCollect(u"学号"_s, number);
    residents.putCollect(u"栋号"_s, building);
    residents.putCollect(u"房间号码"_s, room);
    residents.putCollect(u"床位号码"_s, number);
    residents.update();
    // The counts are read inside the transaction, so the increment starts from the value seen
    // there. For example, 入住人数 0 and 空缺人数 4 become 1 and 3.
    counts.putCollect(u"入住人数"_s, counts.collect(u"入住人数"_s).toInteger() + 1);
    counts.putCollect(u"空缺人数"_s, counts.collect(u"空缺人数"_s).toInteger() - 1);
    counts.update();
    tx.commit();
}

// The recorded keys' hex digits, in runs of eight: no output may hold any of them.
QStringList keyParts(const QString& config) {
    QStringList parts;
    for (const auto& k : KeyConfig(config).recordedKeys()) {
        // mid(2, 64) skips the two-character x' prefix of a raw key and takes its 64 hex digits.
        const QString hex = k.key.mid(2, 64);
        // Takes every overlapping eight-digit window: 64 digits give 64 - 8 + 1 = 57 parts per
        // key, which is where 3 * 57 below comes from.
        for (qsizetype i = 0; i + 8 <= hex.size(); ++i)
            parts.append(hex.mid(i, 8));
    }
    return parts;
}

} // namespace

// Registers RekeyStep as a metatype so QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(zorv::Maintenance::RekeyStep)

class TestMaintenance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rekeyStoppedBetweenSteps_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<Maintenance::RekeyStep>("step");
        // Without stop the step value is never compared, so this row's step does not matter.
        QTest::newRow("runs through") << false << Maintenance::RekeyStep::KeyRecorded;
        QTest::newRow("stopped with both keys recorded") << true << Maintenance::RekeyStep::PendingKeyRecorded;
        QTest::newRow("stopped after the file moved") << true << Maintenance::RekeyStep::FileRekeyed;
        QTest::newRow("stopped after the key was recorded") << true << Maintenance::RekeyStep::KeyRecorded;
    }
    void rekeyStoppedBetweenSteps() {
        QFETCH(bool, stop);
        QFETCH(Maintenance::RekeyStep, step);
        Register r;
        // Read before any rekey; r.key() resolves the settings file again on each call.
        const QString oldKey = r.key();
        {
            auto db = r.open();
            addRoom(*db, u"1"_s, u"101"_s, 4);
            checkIn(*db, u"2004001"_s, u"1"_s, u"101"_s);
        }
        QStringList before;
        {
            auto db = r.open();
            // Dumped through a fresh connection after the writing one has closed, the same way
            // each later comparison opens the register.
            before = dump(*db);
        }
        // Every key the settings held at any step, to show none is ever dropped.
        QSet<QString> seen{oldKey};
        // Runs at every step callback, so keys that exist only during a rekey, such as the pending
        // one, are captured too.
        const auto recordSeen = [&] {
            for (const auto& k : KeyConfig(r.configPath()).recordedKeys())
                seen.insert(k.key);
        };
        try {
            Maintenance::rekey(r.settings(), [&](Maintenance::RekeyStep s) {
                recordSeen();
                // Throwing here aborts rekey right after step s is announced.
                if (stop && s == step)
                    throw Crash{};
            });
            // Reached only when rekey returned normally; with stop set it must have thrown
            // instead.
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
            Maintenance::rekey(r.settings(), [&](Maintenance::RekeyStep) { recordSeen(); });
        const KeyConfig config(r.configPath());
        QSet<QString> kept;
        for (const auto& k : config.recordedKeys())
            kept.insert(k.key);
        // Every key seen at any step must still be among the recorded keys.
        QVERIFY(kept.contains(seen));
        const auto retired = config.retiredKeys();
        QVERIFY(std::any_of(retired.begin(), retired.end(), [&](const auto& k) { return k.key == oldKey; }));
        // A finished rekey leaves no pending key.
        QVERIFY(config.pendingKey().isEmpty());
        QVERIFY(KeyConfig::isRawKey(config.key()));
        QVERIFY(config.key() != oldKey);
        QCOMPARE(permissions(r.configPath()), 0600u);
        auto db = r.open();
        QCOMPARE(dump(*db), before);
        db.reset();
        // The file is no longer encrypted with the old key, so opening it with that key throws.
        QVERIFY_THROWS_EXCEPTION(DbError, SqliteConnection::open(r.path(), oldKey));
    }

    void backupWhileWritingThenRestore() {
        Register r;
        const QString target = QDir(r.folder()).filePath(u"copy.db"_s);
        std::atomic<bool> stop = false;
        std::atomic<int> committed = 0;
        std::atomic<int> failures = 0;
        // The writer keeps inserting rows with a 500-character text on its own connection until
        // told to stop. Any DbError counts as a failure.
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
        // Waits for 50 commits so the backup starts while writes are under way.
        while (committed < 50)
            QThread::msleep(5);
        // atStart and atEnd bracket the commit count during the backup, say 50 and 73. The copy's
        // row count must fall within that range.
        const int atStart = committed;
        Maintenance::backup(r.settings(), target);
        const int atEnd = committed;
        // The writer keeps going after the backup, so the live register ends up with more rows
        // than the copy.
        QThread::msleep(100);
        stop = true;
        writer.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(permissions(target), 0600u);

        // The copy opens with the same key, is sound, and holds a consistent prefix of the writes.
        auto copy = RegisterFile::open(target, {r.key()}, RegisterFile::Purpose::Inspect).connection;
        const int rows = copy->textColumn(u"SELECT count(*) FROM FeeStd"_s).value(0).toInt();
        QVERIFY2(rows >= atStart && rows <= atEnd, qPrintable(u"%1 not in %2..%3"_s.arg(rows).arg(atStart).arg(atEnd)));
        // 水费 holds the loop index i, and no insert failed, so a prefix of n rows is exactly the
        // values 0 to n-1, all below n. A missing or later row would break the equality.
        QCOMPARE(copy->textColumn(u"SELECT count(*) FROM FeeStd WHERE 水费 < %1"_s.arg(rows)).value(0).toInt(), rows);
        const QStringList backedUp = dump(*copy);
        copy.reset();

        QStringList latest;
        {
            auto db = r.open();
            latest = dump(*db);
            // Each commit added one FeeStd row, and dump gives one line per row.
            QCOMPARE(latest.size(), committed.load());
            // Restore is refused while the register is open elsewhere, and changes nothing.
            try {
                // db is still open in this block, so restore must fail as Busy and leave the
                // content as dumped.
                Maintenance::restore(r.settings(), target);
                QFAIL("restored while the register was open");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Busy);
            }
            QCOMPARE(dump(*db), latest);
        }
        // restore returns the path where the replaced content was kept.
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

    void backupOutlivesRekeys() {
        Register r;
        {
            auto db = r.open();
            addRoom(*db, u"1"_s, u"101"_s, 4);
            checkIn(*db, u"S1"_s, u"1"_s, u"101"_s);
        }
        QStringList original;
        {
            auto db = r.open();
            original = dump(*db);
        }
        // This backup is made under the first key, which the two rekeys below retire.
        const QString backup = QDir(r.folder()).filePath(u"before-rekeys.db"_s);
        Maintenance::backup(r.settings(), backup);
        const QString firstKey = r.key();
        Maintenance::rekey(r.settings());
        Maintenance::rekey(r.settings());
        {
            auto db = r.open();
            checkIn(*db, u"S2"_s, u"1"_s, u"101"_s);
        }
        const KeyConfig config(r.configPath());
        QCOMPARE(config.retiredKeys().size(), 2);
        // The first key comes last in retiredKeys, after the one retired by the second rekey.
        QCOMPARE(config.retiredKeys().last().key, firstKey);
        QCOMPARE(permissions(r.configPath()), 0600u);

        // Checked and restored with the key it was made with, now retired.
        const ToolRun check = runTool({u"check"_s, u"--db"_s, backup}, r.configPath());
        QVERIFY2(check.exitCode == 0, qPrintable(check.err));
        const ToolRun restore = runTool({u"restore"_s, backup, u"--db"_s, r.path()}, r.configPath());
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        {
            auto db = r.open();
            QCOMPARE(dump(*db), original);
        }
        // The register kept its own key: the backup's key no longer opens it.
        QCOMPARE(RegisterFile::open(r.path(), {r.key()}).keyIndex, 0);
        QVERIFY_THROWS_EXCEPTION(DbError, SqliteConnection::open(r.path(), firstKey));
        // Checked with the rules from RegisterCheck: the restored content must show no breach.
        QCOMPARE(Maintenance::check(r.settings(), registerBreaches), QStringList{});
    }

    void keysNamesTheKeyAndNeverShowsIt_data() {
        QTest::addColumn<QString>("made");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("role");
        QTest::newRow("the register") << u"register"_s << 0 << u"current key"_s;
        // Only the start of "retired 20" is matched, so the date after it may be anything.
        QTest::newRow("a backup from before two rekeys") << u"old backup"_s << 0 << u"retired key 1 (retired 20"_s;
        QTest::newRow("a backup between them") << u"middle backup"_s << 0 << u"retired key 2 (retired 20"_s;
        QTest::newRow("the register in an unfinished rekey") << u"stopped rekey"_s << 0 << u"pending key"_s;
        QTest::newRow("a register of another install") << u"foreign"_s << 1 << QString();
    }
    void keysNamesTheKeyAndNeverShowsIt() {
        QFETCH(QString, made);
        QFETCH(int, exitCode);
        QFETCH(QString, role);
        Register r;
        QString file = r.path();
        const QString oldBackup = QDir(r.folder()).filePath(u"old.db"_s);
        const QString middleBackup = QDir(r.folder()).filePath(u"middle.db"_s);
        // oldBackup is made under the first key and middleBackup under the second; each rekey
        // retires the key that was current before it.
        Maintenance::backup(r.settings(), oldBackup);
        Maintenance::rekey(r.settings());
        Maintenance::backup(r.settings(), middleBackup);
        Maintenance::rekey(r.settings());
        if (made == u"old backup"_s) {
            file = oldBackup;
        } else if (made == u"middle backup"_s) {
            file = middleBackup;
        } else if (made == u"stopped rekey"_s) {
            // Stopping after FileRekeyed leaves the register under the pending key, which keys
            // must then name.
            try {
                Maintenance::rekey(r.settings(), [](Maintenance::RekeyStep s) {
                    if (s == Maintenance::RekeyStep::FileRekeyed)
                        throw Crash{};
                });
            } catch (const Crash&) {
            }
        } else if (made == u"foreign"_s) {
            // other is a separate Register with a fresh key of its own, so its copy opens with
            // none of r's keys.
            Register other;
            file = QDir(r.folder()).filePath(u"foreign.db"_s);
            QVERIFY(QFile::copy(other.path(), file));
        }
        const ToolRun run = runTool({u"keys"_s, file}, r.configPath());
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0)
            QVERIFY2(run.out.contains(u"opens with the "_s + role), qPrintable(run.out));
        else
            QVERIFY2(run.err.contains(u"no key recorded"_s), qPrintable(run.err));
        const QStringList parts = keyParts(r.configPath());
        // With 57 overlapping parts per 64-digit key, three keys give at least 171 parts.
        QVERIFY(parts.size() >= 3 * 57); // the key and the two retired ones at least
        // The match ignores case, so a part printed in either lower- or upper-case hex is caught.
        for (const QString& part : parts)
            QVERIFY2(!run.out.contains(part, Qt::CaseInsensitive) && !run.err.contains(part, Qt::CaseInsensitive),
                     "a part of a key was printed");
    }

    void writeProtectedBackupCheckedAndRestored_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("handCopy");
        QTest::newRow("mode 400 backup") << false << false;
        QTest::newRow("mode 400 backup in a read-only folder") << true << false;
        // Copied while closed: a file in write-ahead-log mode, with no -shm to share.
        QTest::newRow("mode 400 copy of the closed register in a read-only folder") << true << true;
    }
    void writeProtectedBackupCheckedAndRestored() {
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, handCopy);
        // A folder of the unprivileged account's own, with its settings file and register.
        QTemporaryDir dir;
        const QString config = dir.filePath(u"zorv.conf"_s);
        const QString path = dir.filePath(u"JsbDb.db"_s);
        const QString media = dir.filePath(u"media"_s);
        QVERIFY(QDir(dir.path()).mkdir(u"media"_s));
        writeFile(config, "[database]\n");
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, config);
        // init writes the key into the settings file, so the settings are resolved again
        // afterwards; a value resolved earlier would lack the key.
        Maintenance::init(DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env));
        const auto settings = DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env);
        QStringList backedUp;
        {
            auto db = RegisterFile::open(settings).connection;
            addRoom(*db, u"1"_s, u"101"_s, 4);
            checkIn(*db, u"S1"_s, u"1"_s, u"101"_s);
            backedUp = dump(*db);
        }
        const QString backup = QDir(media).filePath(u"backup.db"_s);
        // A plain file copy of the closed register, not one made by backup.
        if (handCopy)
            QVERIFY(QFile::copy(path, backup));
        else
            Maintenance::backup(settings, backup);
        Maintenance::rekey(settings); // the backup's key is a retired one now
        {
            auto db = RegisterFile::open(DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env)).connection;
            checkIn(*db, u"S2"_s, u"1"_s, u"101"_s);
        }
        // Hands every path the tool needs to nobody. A failure here fails the test instead of
        // skipping it.
        for (const QString& p : {dir.path(), config, path, media, backup})
            QVERIFY2(giveToUnprivileged(p), qPrintable(p));
        // The backup is made read-only for its owner, mode 400.
        QVERIFY(QFile::setPermissions(backup, QFileDevice::ReadOwner));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(media, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Gives back write access on every way out, QSKIP included, so the temporary folder can be
        // removed.
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(media, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        const QByteArray before = readFile(backup);
        const QStringList mediaBefore = QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QString why;
        const auto check = runToolUnprivileged({u"check"_s, u"--db"_s, backup}, config, dir.path(), why);
        // As root without nobody or setpriv, or with a tool that nobody cannot run, the case is
        // skipped with the reason.
        if (!check)
            QSKIP(qPrintable(why));
        QVERIFY2(check->exitCode == 0, qPrintable(check->err));
        QVERIFY2(check->out.endsWith(u": sound\n"_s), qPrintable(check->out));
        // The restore also runs as nobody and may only read the backup.
        const auto restore = runToolUnprivileged({u"restore"_s, backup, u"--db"_s, path}, config, dir.path(), why);
        QVERIFY(restore);
        QVERIFY2(restore->exitCode == 0, qPrintable(restore->err));
        // Read and nothing else: the backup as it was, nothing beside it.
        QCOMPARE(readFile(backup), before);
        // No new entry, hidden ones included, may appear next to the backup.
        QCOMPARE(QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), mediaBefore);
        auto db = RegisterFile::open(DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env)).connection;
        QCOMPARE(dump(*db), backedUp);
    }

    void checkFindsEachBreach_data() {
        // Each seed runs after room 1/101 of capacity 4 has been made with resident S1 in bed 1.
        // breaches lists the exact lines check must report, in order.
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
        // Dropping ix_StudentInfo_2 lets the second resident on bed 1 be inserted, and the count
        // update keeps a count breach out of the expected list.
        QTest::newRow("bed taken twice")
            << QStringList{u"DROP INDEX ix_StudentInfo_2"_s,
                           u"INSERT INTO StudentInfo (学号, 栋号, 房间号码, 床位号码) VALUES ('S2', '1', '101', '1')"_s,
                           u"UPDATE NumRoom SET 入住人数 = 2, 空缺人数 = 2"_s}
            << QStringList{u"bed 1/101/1 is taken by 2 residents: S1, S2"_s};
        // The stored text is " 女" with a leading space, yet the expected breach names 女 without
        // it.
        QTest::newRow("resident of the other sex")
            << QStringList{u"UPDATE StudentInfo SET 性别 = ' 女'"_s}
            << QStringList{u"resident S1 (女) lives in room 1/101, a room for 男"_s};
        QTest::newRow("bed beyond the room's capacity")
            << QStringList{u"UPDATE StudentInfo SET 床位号码 = '5'"_s}
            << QStringList{u"resident S1 has bed 5 in room 1/101, which has beds 1 to 4"_s};
        QTest::newRow("bed 0") << QStringList{u"UPDATE StudentInfo SET 床位号码 = '0'"_s}
                               << QStringList{u"resident S1 has bed 0 in room 1/101, which has beds 1 to 4"_s};
        // A gender text other than 男 or 女, and a bed name that is not a number, produce no breach.
        QTest::newRow("another gender text and a named bed are sound")
            << QStringList{u"UPDATE StudentInfo SET 性别 = 'w', 床位号码 = '5号上铺'"_s} << QStringList{};
        QTest::newRow("room without its SetRoom row")
            << QStringList{u"DELETE FROM SetRoom"_s} << QStringList{u"room 1/101 has no SetRoom row"_s};
        QTest::newRow("room without its RoomClear row")
            << QStringList{u"DELETE FROM RoomClear"_s} << QStringList{u"room 1/101 has no RoomClear row"_s};
        // A RoomClear row on its own yields two breaches, for NumRoom and then SetRoom.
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
            // checkIn sets the bed to the student number; this sets it to 1, which lies within
            // beds 1 to 4.
            db->execute({u"UPDATE StudentInfo SET 床位号码 = '1'"_s, {}});
            for (const QString& sql : seed)
                db->execute({sql, {}});
        }
        // The library check and the command line below must report the same breaches.
        QCOMPARE(Maintenance::check(r.settings(), registerBreaches), breaches);
        const ToolRun run = runTool({u"check"_s, u"--db"_s, r.path()}, r.configPath());
        // Exit code 0 for a sound register, 1 when any breach is found.
        QCOMPARE(run.exitCode, breaches.isEmpty() ? 0 : 1);
        QStringList printed = run.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!printed.isEmpty());
        printed.removeLast(); // the closing line
        QCOMPARE(printed, breaches);
    }

    void busyWriterWaitedForThenReported() {
        Register r;
        // Two connections to the same file stand in for two programs.
        auto mine = r.open();
        auto other = r.open();
        // Another program holds the write lock briefly: the action waits and succeeds.
        other->begin();
        // Released after 300 ms. The insert on mine must wait for the lock instead of failing, so
        // the elapsed time comes to at least about that.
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
        // 250 rather than 300 allows some slack in the clocks.
        QVERIFY(clock.elapsed() >= 250);
        // Held beyond the wait: the action fails as busy and writes nothing.
        other->begin();
        other->execute({u"INSERT INTO FeeStd (水费) VALUES (2)"_s, {}});
        // With the wait cut to 200 ms and other holding an uncommitted write, mine must give up as
        // Busy.
        mine->setBusyTimeout(200);
        try {
            Transaction tx(*mine);
            mine->execute({u"INSERT INTO FeeStd (水费) VALUES (3)"_s, {}});
            tx.commit();
            QFAIL("wrote while another connection held the write lock");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Busy);
        }
        // After the failure, mine is left with no open transaction.
        QVERIFY(!mine->inTransaction());
        other->rollback();
        // Only the first insert remains, read back as 1.0: 2 was rolled back by other and 3 never
        // committed.
        QCOMPARE(mine->textColumn(u"SELECT group_concat(水费) FROM FeeStd"_s), QStringList{u"1.0"_s});
    }

    void twoWritersAtFullSpeed() {
        Register r;
        {
            auto db = r.open();
            // A capacity far beyond what two seconds of check-ins can reach, so 空缺人数 stays
            // positive.
            addRoom(*db, u"1"_s, u"101"_s, 1'000'000);
        }
        std::atomic<int> failures = 0;
        // Each thread writes only its own slot, and the slots are read after join.
        int done[2] = {0, 0};
        QStringList errors[2];
        const auto work = [&](int writer) {
            auto db = r.open();
            QElapsedTimer clock;
            clock.start();
            // Each writer runs for two seconds on its own connection, checking in distinct
            // students named writer-i.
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
        // Both the row count and the 入住人数 counter must equal all successful check-ins, so no
        // increment was lost between the writers.
        QCOMPARE(db->textColumn(u"SELECT count(*) FROM StudentInfo"_s).value(0).toInt(), done[0] + done[1]);
        QCOMPARE(db->textColumn(u"SELECT 入住人数 FROM NumRoom"_s).value(0).toInt(), done[0] + done[1]);
        db.reset();
        QCOMPARE(Maintenance::check(r.settings(), registerBreaches), QStringList{});
    }

    void fullDiskRollsBack() {
        // A 1024 KiB tmpfs; the case is skipped when it cannot be mounted.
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
        // Filled after the room is written, so the register exists and nothing more fits.
        disk.fill();
        try {
            Transaction tx(*db);
            for (int i = 0; i < 20; ++i)
                db->execute({u"INSERT INTO WeiJi (学号, 违纪原因) VALUES (?, ?)"_s, {i, u"违"_s.repeated(100'000)}});
            tx.commit();
            QFAIL("a full disk took the rows");
        } catch (const DbError& e) {
            // The failure must have kind Full, not some other kind.
            QCOMPARE(e.kind(), DbError::Kind::Full);
        }
        QVERIFY(!db->inTransaction());
        // The program goes on: what was there is still there, and writes work again once there is room.
        QCOMPARE(dump(*db), before);
        // Removing the filler frees the space, and the same connection then writes again.
        QVERIFY(QFile::remove(QDir(disk.path()).filePath(u"filler"_s)));
        checkIn(*db, u"S1"_s, u"1"_s, u"101"_s);
        QCOMPARE(db->textColumn(u"SELECT 入住人数 FROM NumRoom"_s), QStringList{u"1"_s});
    }

    void initOnFullDiskLeavesNothing() {
        // 256 KiB, filled before init runs, so init has no room to create the register.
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
        // Only the filler remains, hidden and system entries included: init left no partial
        // register or side file behind.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"filler"_s});
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "test_maintenance.moc"
