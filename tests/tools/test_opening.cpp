// Opening the register: every fault refused with its own message before the file is
// touched; damage to a page, which the program's own opening leaves to the full check;
// what is remembered beside the file about that check; the layout's version; files made
// with the engine's older settings; the permissions of what is created; the warnings.

#include "RegisterFixture.h"

#include "data/DbError.h"
#include "data/KeyConfig.h"
#include "data/Maintenance.h"
#include "data/RegisterFile.h"
#include "data/RegisterState.h"
#include "data/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <optional>

#include <sqlite3.h>

using namespace zorv;
using namespace Qt::StringLiterals;

namespace {

// Each value names one way the register can be wrong; faultRefusedUntouched builds it on a fresh
// Register, and the _data rows pair it with the cause and detail the refusal must carry.
enum class Fault {
    Missing,
    Empty,
    NotADatabase,
    PlainSqlite,
    WrongKey,
    Truncated,
    MissingTable,
    MissingColumn,
    OldVersion,
    NewerVersion,
    OldSettings,
};

// A file made with SQLCipher 3's defaults, keyed with `key`, holding the layout.
void makeLegacyFile(const QString& path, const QString& key) {
    // Opened through the bare SQLite API rather than the program's connection, so the file is
    // written with the settings chosen below and not with the program's own.
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK);
    const QByteArray k = key.toUtf8();
    // The key is given before any statement, and its length is the UTF-8 byte count, so a key with
    // non-ASCII characters is passed whole.
    sqlite3_key(db, k.constData(), int(k.size()));
    // Compatibility 3 is set before any statement reads or writes the file, so the whole file uses
    // those defaults; then come the layout, version 1 and one NumRoom row, which
    // upgradeMovesOldFiles expects to find again after the upgrade.
    QStringList sql = {u"PRAGMA cipher_compatibility = 3"_s, u"PRAGMA journal_mode = WAL"_s};
    sql += Schema::statements();
    sql += {u"PRAGMA user_version = 1"_s,
            u"INSERT INTO NumRoom (栋号, 房间号码, 可住人数, 入住人数, 空缺人数) VALUES ('1', '101', 4, 0, 4)"_s};
    // Each statement runs on its own, and the first one that fails reports the engine's message.
    for (const QString& s : sql)
        QVERIFY2(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    sqlite3_close(db);
}

// Flips bytes inside page 4, a table's page: the header and the layout still read.
void damagePage(const QString& path) {
    // With 4096-byte pages, page 4 starts at 3 * 4096 = 12288, so bytes 12488 to 12551 are XORed
    // with 0x5a. The first pages, which opening reads, stay intact. Running this twice restores
    // the bytes.
    QByteArray bytes = readFile(path);
    for (int i = 0; i < 64; ++i)
        bytes[3 * 4096 + 200 + i] = char(bytes[3 * 4096 + 200 + i] ^ 0x5a);
    writeFile(path, bytes);
}

// The connection lives only for this call, so the statement is run with the right key and no bound
// values, and nothing is held open when the test opens the file again.
void runSql(const Register& r, const QString& sql) {
    auto db = r.open();
    db->execute({sql, {}});
}

} // namespace

// Lets QTest::addColumn<Fault> and QFETCH carry the enum.
Q_DECLARE_METATYPE(Fault)

class TestOpening : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the truncated row has an empty detail: the engine's wording there is not fixed, so only
    // the cause-and-path prefix is compared.
    void faultRefusedUntouched_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("detail"); // empty: whatever the engine says
        QTest::newRow("missing") << Fault::Missing << u"找不到数据库文件"_s << u"No such file or directory"_s;
        QTest::newRow("0 bytes") << Fault::Empty << u"数据库文件是空的(0 字节)，不是本系统的数据库"_s << u"0 bytes"_s;
        QTest::newRow("not a database") << Fault::NotADatabase << u"文件不是本系统的数据库"_s
                                        << u"file is not a database"_s;
        QTest::newRow("not encrypted") << Fault::PlainSqlite << u"数据库文件没有加密，不是本系统的数据库"_s
                                       << u"plain SQLite file"_s;
        QTest::newRow("wrong key") << Fault::WrongKey << u"数据库密钥不正确，打不开数据库文件(请检查配置文件中的密钥)"_s
                                   << u"file is not a database"_s;
        QTest::newRow("truncated") << Fault::Truncated << u"数据库文件已损坏(可能不完整或被截断)"_s << QString();
        QTest::newRow("missing table") << Fault::MissingTable << u"数据库文件缺少本程序需要的数据表或列"_s
                                       << u"FeeStd"_s;
        QTest::newRow("missing column") << Fault::MissingColumn << u"数据库文件缺少本程序需要的数据表或列"_s
                                        << u"RoomClear.是否入住"_s;
        QTest::newRow("old layout version")
            << Fault::OldVersion
            << u"数据库文件的结构版本(0)过旧，本程序需要版本 %1，请先运行 zorv-db upgrade 升级"_s.arg(Schema::version())
            << u"user_version 0"_s;
        QTest::newRow("newer layout version")
            << Fault::NewerVersion << u"数据库文件的结构版本(99)比本程序(%1)新，请使用新版程序"_s.arg(Schema::version())
            << u"user_version 99"_s;
        QTest::newRow("old engine settings")
            << Fault::OldSettings << u"数据库文件使用旧版加密设置，请先运行 zorv-db upgrade 升级"_s
            << u"SQLCipher 3 settings"_s;
    }
    void faultRefusedUntouched() {
        QFETCH(Fault, fault);
        QFETCH(QString, cause);
        QFETCH(QString, detail);
        Register r;
        const QString path = r.path();
        QString config = r.configPath();
        // Every case except WrongKey changes the file itself; WrongKey leaves it sound and changes
        // only the config that names the key.
        switch (fault) {
        case Fault::Missing:
            QVERIFY(QFile::remove(path));
            break;
        case Fault::Empty:
            writeFile(path, {});
            break;
        case Fault::NotADatabase:
            writeFile(path, QByteArray(8192, 'x'));
            break;
        // A plain SQLite file with no key and one table, so it reads as SQLite but not as an
        // encrypted register.
        case Fault::PlainSqlite: {
            QFile::remove(path);
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            sqlite3_exec(db, "CREATE TABLE StudentInfo (学号 TEXT)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            break;
        }
        case Fault::WrongKey:
            // other.conf sits beside the real config and holds a freshly generated key, so only
            // the key differs from what the file was made with.
            config = QFileInfo(config).dir().filePath(u"other.conf"_s);
            writeFile(config, "[database]\nkey=" + KeyConfig::generateKey().toUtf8() + "\n");
            break;
        case Fault::Truncated:
            // Keeps just the first three 4096-byte pages.
            writeFile(path, readFile(path).left(3 * 4096));
            break;
        case Fault::MissingTable:
            // These four go through runSql with the correct key, so the file stays a valid
            // encrypted register and only the layout or version is wrong.
            runSql(r, u"DROP TABLE FeeStd"_s);
            break;
        case Fault::MissingColumn:
            runSql(r, u"ALTER TABLE RoomClear DROP COLUMN 是否入住"_s);
            break;
        case Fault::OldVersion:
            runSql(r, u"PRAGMA user_version = 0"_s);
            break;
        case Fault::NewerVersion:
            runSql(r, u"PRAGMA user_version = 99"_s);
            break;
        case Fault::OldSettings:
            QVERIFY(QFile::remove(path));
            makeLegacyFile(path, r.key());
            break;
        }
        // Taken after the damage and before opening, so the comparisons at the end prove the
        // refused open neither created, removed nor changed the file.
        const bool exists = QFile::exists(path);
        const QByteArray before = readFile(path);
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, config);
        // Resolved the way the program reads its own command line: --db names the file and
        // ZORV_CONFIG the config, which is how WrongKey picks up other.conf.
        const auto settings = DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env);

        // The cause, a full-width colon, the absolute path and a full-width opening parenthesis;
        // the detail follows inside the parenthesis, e.g. "找不到数据库文件：/…/JsbDb.db（No such file or
        // directory…".
        const QString head = u"%1：%2（"_s.arg(cause, QFileInfo(path).absoluteFilePath());
        try {
            RegisterFile::open(settings);
            QFAIL("the file was opened");
        } catch (const DbError& e) {
            // More than head.size() + 1 characters means at least two follow the head, so some
            // detail is there besides the closing mark.
            if (detail.isEmpty())
                QVERIFY2(e.message().startsWith(head) && e.message().size() > head.size() + 1, qPrintable(e.message()));
            else
                QCOMPARE(e.message(), RegisterFile::refusal(cause, path, detail));
        }
        QCOMPARE(QFile::exists(path), exists);
        QCOMPARE(readFile(path), before);

        // The tool refuses the same way and ends with a failure.
        const ToolRun run = runTool({u"check"_s, u"--db"_s, path}, config);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(head), qPrintable(run.err));
        QCOMPARE(readFile(path), before);
    }

    // The program's opening does not read every page: a damaged page is found by the
    // full check (run in the background by the program), and the tool still refuses it.
    void damagedPageFoundByFullCheck() {
        Register r;
        // Opening still succeeds after this damage, because only the later full check reads the
        // page.
        damagePage(r.path());
        const QByteArray before = readFile(r.path());
        const auto settings = r.settings();
        const QString head =
            u"%1：%2（"_s.arg(u"数据库文件已损坏(完整性检查未通过)"_s, QFileInfo(r.path()).absoluteFilePath());
        {
            auto opened = RegisterFile::open(settings);
            // The full check on the open connection returns a non-empty list of findings.
            QVERIFY(!RegisterFile::fullCheck(*opened.connection).isEmpty());
            // Found on a read-only connection of its own while the program's is open.
            const QString damage = RegisterFile::damage(settings);
            // The same head-plus-detail rule as faultRefusedUntouched, with the integrity cause.
            QVERIFY2(damage.startsWith(head) && damage.size() > head.size() + 1, qPrintable(damage));
        }
        // Neither the open nor either check wrote to the file.
        QCOMPARE(readFile(r.path()), before);
        const ToolRun run = runTool({u"check"_s, u"--db"_s, r.path()}, r.configPath());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(head), qPrintable(run.err));
        QCOMPARE(readFile(r.path()), before);

        // A sound file passes both.
        Register sound;
        // On a sound file fullCheck returns an empty list and damage a null QString.
        QVERIFY(RegisterFile::fullCheck(*sound.open()).isEmpty());
        QCOMPARE(RegisterFile::damage(sound.settings()), QString());
    }

    void fullCheckDue_data() {
        // A null QByteArray means no state file is written at all, which differs from an empty
        // one.
        QTest::addColumn<QByteArray>("state"); // the file's content; null: no file
        QTest::addColumn<bool>("due");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Times are written as ISO 8601 UTC text in Latin-1, the form the state file is read in.
        const auto at = [](const QDateTime& t) { return t.toString(Qt::ISODate).toLatin1(); };
        QTest::newRow("no file") << QByteArray() << true;
        // By these rows the full check is due unless the last end was clean and the check falls
        // somewhere between an hour and two days ago. A check in the future, a missing check line
        // or unreadable values all count as due.
        QTest::newRow("clean, checked an hour ago") << "checked=" + at(now.addSecs(-3600)) + "\nclean=1\n" << false;
        QTest::newRow("clean, checked two days ago") << "checked=" + at(now.addDays(-2)) + "\nclean=1\n" << true;
        QTest::newRow("unclean end, checked an hour ago") << "checked=" + at(now.addSecs(-3600)) + "\nclean=0\n"
                                                          << true;
        QTest::newRow("clean, never checked") << QByteArray("clean=1\n") << true;
        QTest::newRow("checked tomorrow: clock set back") << "checked=" + at(now.addDays(1)) + "\nclean=1\n" << true;
        QTest::newRow("garbled") << QByteArray("checked=yesterday\nclean=yes\n") << true;
    }
    void fullCheckDue() {
        QFETCH(QByteArray, state);
        QFETCH(bool, due);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"JsbDb.db"_s);
        // The state file's name comes from the register's path; the register itself is never
        // created here.
        if (!state.isNull())
            writeFile(RegisterState::pathFor(path), state);
        QCOMPARE(RegisterState::read(path).needsFullCheck(), due);
    }

    void stateWrittenOwnerOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"JsbDb.db"_s);
        RegisterState state;
        // Sixty seconds ago with a clean end, so the state read back must not be due.
        state.lastFullCheck = QDateTime::currentDateTimeUtc().addSecs(-60);
        state.endedCleanly = true;
        QCOMPARE(state.write(path), QString());
        QCOMPARE(permissions(RegisterState::pathFor(path)), 0600u);
        const RegisterState back = RegisterState::read(path);
        QCOMPARE(back.endedCleanly, true);
        // Compared in whole seconds, because the stored ISO text does not keep milliseconds.
        QCOMPARE(back.lastFullCheck.toSecsSinceEpoch(), state.lastFullCheck.toSecsSinceEpoch());
        QVERIFY(!back.needsFullCheck());
        // Damage found: remembered as never checked.
        state.lastFullCheck = {};
        QCOMPARE(state.write(path), QString());
        QVERIFY(RegisterState::read(path).needsFullCheck());
        // Only the register name plus ".state" is left: writing leaves no temporary or extra file
        // beside it, and the register was never created.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"JsbDb.db.state"_s});
    }

    void readOnlyRefusedByName_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }
    void readOnlyRefusedByName() {
        QFETCH(bool, folder);
        Register r;
        QTemporaryDir view;
        QString path = r.path();
        std::unique_ptr<ReadOnlyMount> folderMount;
        std::unique_ptr<ReadOnlyMount> fileMount;
        // Unmounted first, whatever way the test ends: it sits inside the folder mount.
        std::optional<QString> fileOverFolder;
        // Declared after folderMount and fileMount, so this guard is destroyed before them and the
        // file mount comes off before the folder mount under it.
        const auto unmountFile = qScopeGuard([&fileOverFolder] {
            if (fileOverFolder) {
                QProcess p;
                p.start(u"umount"_s, {*fileOverFolder});
                p.waitForFinished();
            }
        });
        // Root ignores permission bits, so for root the read-only state is made with mounts
        // instead of chmod.
        if (isRoot()) {
            // Permission bits do not stop root: mount the register again, read-only.
            if (folder) {
                // The register's folder is shown read-only at view, and path then names the file
                // as seen through that view.
                folderMount = std::make_unique<ReadOnlyMount>(r.folder(), view.path());
                path = QDir(view.path()).filePath(u"JsbDb.db"_s);
                // The file itself writable again, inside the read-only folder.
                if (folderMount->ok()) {
                    QProcess p;
                    // The original, writable file is bind-mounted over its own name inside the
                    // read-only view. Only the folder is then read-only, so the folder cause is
                    // the one expected.
                    p.start(u"mount"_s, {u"--bind"_s, r.path(), path});
                    if (!p.waitForFinished() || p.exitCode() != 0)
                        QSKIP("cannot bind-mount the file over the read-only folder");
                    fileOverFolder.emplace(path);
                }
            } else {
                // An empty file is made first as a mount point, and the register is mounted
                // read-only over it.
                const QString target = QDir(view.path()).filePath(u"JsbDb.db"_s);
                writeFile(target, {});
                fileMount = std::make_unique<ReadOnlyMount>(r.path(), target);
                path = target;
            }
            // If the mount this case needs failed, root could write the file, so the test is
            // skipped.
            if (!(folder ? folderMount->ok() : fileMount->ok()))
                QSKIP("running as root, and read-only mounts are not available here: permission bits would not "
                      "stop root from writing");
        } else if (folder) {
            // Read and execute only: the file is still reachable, but nothing can be created
            // beside it.
            QVERIFY(QFile::setPermissions(r.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            // Owner-read only, while the folder stays writable.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        }
        const QByteArray before = readFile(path);
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, r.configPath());
        const auto settings = DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env);
        // The cause text depends on which one is read-only; the kind must be ReadOnly in both
        // cases.
        const QString cause =
            folder ? u"数据库文件所在的文件夹是只读的，无法保存数据"_s : u"数据库文件是只读的，无法保存数据"_s;
        try {
            RegisterFile::open(settings);
            QFAIL("a read-only register was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::ReadOnly);
            QVERIFY2(e.message().startsWith(u"%1：%2（"_s.arg(cause, QFileInfo(path).absoluteFilePath())),
                     qPrintable(e.message()));
        }
        QCOMPARE(readFile(path), before);
        // No -wal beside the file: the refusal comes before the engine creates its write-ahead
        // log.
        QVERIFY(!QFile::exists(path + u"-wal"_s));
        // Gives the folder back its write bit, which the non-root folder case took away.
        if (!isRoot())
            QFile::setPermissions(r.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void createdOwnerOnly() {
        QTemporaryDir dir;
        const QString config = dir.filePath(u"zorv.conf"_s);
        const QString path = dir.filePath(u"JsbDb.db"_s);
        // A comment, an unrelated section and an empty [database] section, to show that init adds
        // the key under that section and keeps the other lines.
        writeFile(config, "# settings\n[other]\nx=1\n[database]\n");
        // ReadOther is given first, so the 0600 check below shows that init narrows the config's
        // permissions.
        QVERIFY(
            QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const ToolRun run = runTool({u"init"_s, u"--db"_s, path}, config);
        QCOMPARE(run.exitCode, 0);
        // A random raw key of the install's own, written owner-only; other lines kept.
        const KeyConfig written(config);
        QVERIFY(KeyConfig::isRawKey(written.key()));
        // The key line goes straight after [database] in the raw x'…' form.
        QVERIFY(readFile(config).startsWith("# settings\n[other]\nx=1\n[database]\nkey=x'"));
        QCOMPARE(permissions(config), 0600u);
        QCOMPARE(permissions(path), 0600u);
        // Only the config and the register remain: no journal or temporary file was left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing else left
        {
            QProcessEnvironment env;
            env.insert(u"ZORV_CONFIG"_s, config);
            auto db = RegisterFile::open(DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, path}, env)).connection;
            // The write creates the -wal and -shm files, which must be owner-only as well.
            db->execute({u"INSERT INTO FeeStd (水费) VALUES (1.5)"_s, {}});
            QCOMPARE(permissions(path + u"-wal"_s), 0600u);
            QCOMPARE(permissions(path + u"-shm"_s), 0600u);
        }
        // A second init keeps the key and refuses the existing file.
        QCOMPARE(runTool({u"init"_s, u"--db"_s, path}, config).exitCode, 1);
        const QString second = dir.filePath(u"second.db"_s);
        // A new register made with the same config succeeds, and the key written before is kept.
        QCOMPARE(runTool({u"init"_s, u"--db"_s, second}, config).exitCode, 0);
        QCOMPARE(KeyConfig(config).key(), written.key());
        // Two installs never share a key.
        QTemporaryDir other;
        const QString otherConfig = other.filePath(u"zorv.conf"_s);
        writeFile(otherConfig, "[database]\n");
        // A separate install with its own config gets its own generated key.
        QCOMPARE(runTool({u"init"_s, u"--db"_s, other.filePath(u"JsbDb.db"_s)}, otherConfig).exitCode, 0);
        QVERIFY(KeyConfig(otherConfig).key() != written.key());
    }

    void builtSettingsOwnerOnly() {
        // The built settings file is named only through this variable in the test's environment,
        // so without it the test is skipped.
        const QString built = QProcessEnvironment::systemEnvironment().value(u"ZORV_CONFIG"_s);
        if (built.isEmpty())
            QSKIP("run outside CTest: no built settings file named");
        QCOMPARE(permissions(built), 0600u);
    }

    void warnings() {
        Register r;
        auto settings = r.settings();
        // A fresh register and its config are both owner-only, so there are no warnings.
        QVERIFY(RegisterFile::warnings(settings).isEmpty());
        // The file becomes group-readable and the config other-readable. Both go into one warning,
        // register first and config second, each on its own line.
        QVERIFY(
            QFile::setPermissions(r.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        QVERIFY(QFile::setPermissions(r.configPath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const QStringList shown = RegisterFile::warnings(settings);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first(),
                 u"警告：以下文件其他用户也能读取，请把权限改为只有本账户可以读写(chmod 600)：\n%1\n%2"_s.arg(
                     QFileInfo(r.path()).absoluteFilePath(), QFileInfo(r.configPath()).absoluteFilePath()));
        // The key every install once shipped with is recognised (it is no literal in the program).
        settings.key = u"山川湖海日月星辰风云"_s;
        QVERIFY(RegisterFile::warnings(settings).first().startsWith(u"警告：数据库密钥仍是随软件发布的公开密钥"_s));
        // isOwnKey is false for the shipped key and true for the key generated by the fixture.
        QVERIFY(!KeyConfig::isOwnKey(settings.key));
        QVERIFY(KeyConfig::isOwnKey(r.key()));
    }

    void upgradeMovesOldFiles_data() {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("older engine settings") << true;
        QTest::newRow("older layout version") << false;
    }
    void upgradeMovesOldFiles() {
        QFETCH(bool, legacy);
        Register r;
        // Either the whole file is replaced with one in the older engine settings, or the current
        // file is kept and its version is set back to 0 after one row is added.
        if (legacy) {
            QVERIFY(QFile::remove(r.path()));
            makeLegacyFile(r.path(), r.key());
        } else {
            runSql(
                r,
                u"INSERT INTO NumRoom (栋号, 房间号码, 可住人数, 入住人数, 空缺人数) VALUES ('1', '101', 4, 0, 4)"_s);
            runSql(r, u"PRAGMA user_version = 0"_s);
        }
        const QByteArray before = readFile(r.path());
        // The upgrade must succeed, and its stderr is shown if it does not.
        const ToolRun run = runTool({u"upgrade"_s, u"--db"_s, r.path()}, r.configPath());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The copy taken first is the file as it was.
        const QStringList copies = QDir(r.folder()).entryList({u"JsbDb.db.before-upgrade-*"_s}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(QDir(r.folder()).filePath(copies.first())), before);
        QCOMPARE(permissions(QDir(r.folder()).filePath(copies.first())), 0600u);
        // The program now opens it, rows kept.
        auto db = r.open();
        // After the upgrade the file opens with the current cipher settings at the current
        // version, and the inserted room is still there.
        QCOMPARE(db->cipher(), SqliteConnection::Cipher::Current);
        QCOMPARE(db->schemaVersion(), Schema::version());
        QCOMPARE(db->textColumn(u"SELECT 房间号码 FROM NumRoom"_s), QStringList{u"101"_s});
        // Nothing left to do the second time.
        db.reset();
        const ToolRun again = runTool({u"upgrade"_s, u"--db"_s, r.path()}, r.configPath());
        QCOMPARE(again.exitCode, 0);
        // The second run succeeds and reports that there is nothing to do.
        QVERIFY(again.out.contains(u"up to date"_s));
    }

    void upgradeStepsAreOneTransactionEach() {
        // A register in the current version runs no step; a step that fails leaves the
        // version and the tables as they were.
        Register r;
        auto db = r.open();
        // At the current version upgrade returns 0 steps run.
        QCOMPARE(Schema::upgrade(*db), 0);
        // FeeStd is dropped, so any step work that survived the failure would show up as columns
        // on it.
        db->execute({u"DROP TABLE FeeStd"_s, {}});
        // Two residents with one student number: the step's unique index cannot be made.
        db->execute({u"DROP INDEX ix_StudentInfo_1"_s, {}});
        db->execute({u"INSERT INTO StudentInfo (学号) VALUES ('1'), ('1')"_s, {}});
        // Version 0 makes upgrade start from the first step.
        db->setSchemaVersion(0);
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::upgrade(*db));
        // After the throw no transaction is left open, the version is still 0 and FeeStd is still
        // absent.
        QVERIFY(!db->inTransaction());
        QCOMPARE(db->schemaVersion(), 0);
        QVERIFY(db->tableColumns(u"FeeStd"_s).isEmpty());
    }
};

// Builds main around a QCoreApplication and runs TestOpening with no GUI.
QTEST_GUILESS_MAIN(TestOpening)
#include "test_opening.moc"
