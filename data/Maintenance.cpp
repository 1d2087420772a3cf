#include "data/Maintenance.h"

#include "data/AuditLog.h"

#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/KeyConfig.h"
#include "data/PgConnection.h"
#include "data/Places.h"
#include "data/PrivateFile.h"
#include "data/RegisterCopy.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zorv::Maintenance {

namespace {

constexpr int kExclusiveWaitMs = 500;

QString osText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString requireConfig(const DatabaseSettings& settings) {
    if (settings.configPath.isEmpty())
        throw DbError(u"no settings file is named (ZORV_CONFIG) or next to the program"_s);
    return settings.configPath;
}

void requireOk(const DatabaseSettings& settings) {
    if (!settings.ok())
        throw DbError(settings.error);
}

// Takes the register for this connection alone; refuses while another program has it open.
void takeExclusively(SqliteConnection& db, const QString& path) {
    db.execute({u"PRAGMA locking_mode = EXCLUSIVE"_s, {}});
    sqlite3_busy_timeout(db.handle(), kExclusiveWaitMs);
    try {
        db.execute({u"BEGIN EXCLUSIVE"_s, {}});
        db.execute({u"COMMIT"_s, {}});
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Busy)
            throw;
        throw DbError(u"%1 is open in another program (%2); close it there first"_s.arg(path, e.message()),
                      DbError::Kind::Busy);
    }
    sqlite3_busy_timeout(db.handle(), SqliteConnection::BusyTimeoutMs);
}

// Copies the whole content of `source` into `target` with the engine's online backup:
// one pass under one read transaction, so the copy is consistent.
void copyContent(sqlite3* target, sqlite3* source, const QString& what) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        throw DbError(u"%1: %2"_s.arg(what, QString::fromUtf8(sqlite3_errmsg(target))));
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        const int code = finish != SQLITE_OK ? finish : step;
        throw DbError(u"%1: %2"_s.arg(what, QString::fromUtf8(sqlite3_errstr(code))),
                      (code & 0xff) == SQLITE_FULL   ? DbError::Kind::Full
                      : (code & 0xff) == SQLITE_BUSY ? DbError::Kind::Busy
                                                     : DbError::Kind::Other);
    }
}

// Makes the new file `target`: `write` fills a file under a temporary name beside it,
// which is checked with `key` and only then put in place. The finished file is a
// complete one in rollback-journal mode, so that it opens read-only anywhere, without
// companion files. Nothing is left behind when any of it fails.
void publishNew(const QString& target, const QString& key, const std::function<void(const QString&)>& write) {
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw DbError(u"%1 already exists; it is left as it is"_s.arg(target));
    const QFileInfo info(target);
    const QString temp = u"%1/.%2.partial"_s.arg(info.absolutePath(), info.fileName());
    const auto removeTemp = [&temp] {
        for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(temp + suffix);
    };
    removeTemp();
    const QByteArray tempName = QFile::encodeName(temp);
    try {
        write(temp);
        {
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(tempName.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> handle(raw, &sqlite3_close_v2);
            const QByteArray k = key.toUtf8();
            if (rc != SQLITE_OK || sqlite3_key(raw, k.constData(), int(k.size())) != SQLITE_OK ||
                sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw DbError(u"%1: %2"_s.arg(temp, QString::fromUtf8(sqlite3_errmsg(raw))));
        }
        // The copy must open and be sound before it takes the name.
        RegisterFile::open(temp, {key}, RegisterFile::Purpose::Inspect);
        if (::link(tempName.constData(), QFile::encodeName(target).constData()) != 0)
            throw DbError(u"%1: %2"_s.arg(target, osText()));
        removeTemp();
        PrivateFile::syncFolder(info.absolutePath());
    } catch (...) {
        removeTemp();
        throw;
    }
}

// Writes a copy of `source`, keyed with `key`, to the new file `target`.
void writeCopy(SqliteConnection& source, const QString& key, const QString& target) {
    publishNew(target, key, [&](const QString& temp) {
        const QByteArray tempName = QFile::encodeName(temp);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw DbError(u"%1: %2"_s.arg(temp, osText()));
        ::close(fd);
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(tempName.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> dest(raw, &sqlite3_close_v2);
        if (rc != SQLITE_OK)
            throw DbError(u"%1: %2"_s.arg(temp, QString::fromUtf8(sqlite3_errmsg(raw))));
        const QByteArray k = key.toUtf8();
        // With the same key and settings the engine copies encrypted pages as they are.
        sqlite3_key(raw, k.constData(), int(k.size()));
        copyContent(raw, source.handle(), target);
    });
}

// The key the files written from a server register are encrypted with.
QString serverFileKey(const DatabaseSettings& settings) {
    if (settings.key.isEmpty())
        throw DbError(u"a copy of the register on the server is an encrypted file and needs a key, but the "
                      "settings file %1 holds none: add a line key=x'<64 hex digits>' to its [database] section "
                      "(or copy the key line of a file register's settings) and keep that file with the backups; "
                      "nothing was changed"_s.arg(settings.configPath));
    if (!KeyConfig::isOwnKey(settings.key))
        throw DbError(u"the settings file %1 holds the key every install once shipped with, which anyone can use to "
                      "read a file; put a key of your own there first; nothing was changed"_s.arg(settings.configPath));
    return settings.key;
}

// The server's layout must be the one the files are written and read in.
void requireServerLayout(Connection& server) {
    const int version = server.schemaVersion();
    if (version != Schema::version())
        throw DbError(u"the register on the server has layout version %1, this program version %2 (%3); "
                      "nothing was changed"_s.arg(version)
                          .arg(Schema::version())
                          .arg(version < Schema::version() ? u"`zorv-db init` brings the server up to date"_s
                                                           : u"use the newer program"_s));
}

// Writes the server register's rows, read in one snapshot, to the new file `target`.
void writeServerCopy(Connection& server, const QString& key, const QString& target) {
    publishNew(target, key, [&](const QString& temp) {
        RegisterFile::create(temp, key);
        auto file = RegisterFile::open(temp, {key}).connection;
        copyRegister(server, *file, {.withAccounts = true, .auditAs = {}});
        file->execute({u"PRAGMA wal_checkpoint(TRUNCATE)"_s, {}});
    });
}

std::unique_ptr<Connection> connectServer(const DatabaseSettings& settings) {
    return PgConnection::connect(settings.conninfo);
}

} // namespace

QString datedName(const QString& path, const QString& what) {
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString name = u"%1.%2-%3"_s.arg(path, what, stamp);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = u"%1.%2-%3-%4"_s.arg(path, what, stamp).arg(n);
    return name;
}

bool init(const DatabaseSettings& settings) {
    KeyConfig config(requireConfig(settings));
    QString key = config.key();
    if (KeyConfig::isShippedKey(key))
        throw DbError(
            u"the settings file %1 still holds the key every install once shipped with; "
            "move the existing register to a key of its own with `zorv-db rekey` "
            "(or remove the key line when there is no register yet), then run init again"_s.arg(config.path()));
    if (!settings.dataFolder.isEmpty())
        if (const QString why = Places::makePrivateFolder(settings.dataFolder); !why.isEmpty())
            throw DbError(why);
    bool wroteKey = false;
    if (key.isEmpty()) {
        if (QFileInfo::exists(settings.path))
            throw DbError(u"%1 already exists; it is left as it is"_s.arg(settings.path));
        key = KeyConfig::generateKey();
        config.setKey(key);
        if (const QString why = config.save(); !why.isEmpty())
            throw DbError(u"cannot write %1: %2"_s.arg(config.path(), why));
        wroteKey = true;
    }
    RegisterFile::create(settings.path, key);
    return wroteKey;
}

QStringList upgrade(const DatabaseSettings& settings) {
    requireOk(settings);
    QString key;
    SqliteConnection::Cipher cipher;
    int version;
    {
        auto opened = RegisterFile::open(settings, RegisterFile::Purpose::Upgrade);
        key = opened.key;
        cipher = opened.connection->cipher();
        version = opened.connection->schemaVersion();
    }
    const bool legacy = cipher == SqliteConnection::Cipher::Legacy;
    if (!legacy && version >= Schema::version())
        return {u"%1 is up to date (layout version %2)"_s.arg(settings.path).arg(version)};

    QStringList done;
    {
        // A copy first, taken while nobody else can write: everything in the main file.
        auto db = SqliteConnection::open(settings.path, key, cipher);
        takeExclusively(*db, settings.path);
        // The file as it is, with its -wal when that holds anything: the copy opens like the file.
        const QString copy = datedName(settings.path, u"before-upgrade"_s);
        for (const QString& suffix : {QString(), u"-wal"_s}) {
            const QString from = settings.path + suffix;
            if (!suffix.isEmpty() && QFileInfo(from).size() == 0)
                continue;
            if (!QFile::copy(from, copy + suffix))
                throw DbError(u"cannot copy %1 to %2; nothing was changed"_s.arg(from, copy + suffix));
            QFile::setPermissions(copy + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        done.append(u"copied %1 to %2"_s.arg(settings.path, copy));
        if (legacy) { // the settings migration rewrites the file through a rollback journal
            db->execute({u"PRAGMA wal_checkpoint(TRUNCATE)"_s, {}});
            db->execute({u"PRAGMA journal_mode = DELETE"_s, {}});
        }
    }
    if (legacy) {
        sqlite3* raw = nullptr;
        // The migration writes a new file beside the register, so it needs the right to create one.
        const int rc = sqlite3_open_v2(QFile::encodeName(settings.path).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> handle(raw, &sqlite3_close_v2);
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(raw)));
        const QByteArray k = key.toUtf8();
        sqlite3_key(raw, k.constData(), int(k.size()));
        // Must be the first statement after the key; answers 0 when it migrated the file.
        sqlite3_stmt* stmt = nullptr;
        QString result;
        if (sqlite3_prepare_v2(raw, "PRAGMA cipher_migrate", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (result != u"0"_s)
            throw DbError(
                u"the engine could not move %1 to its current settings (answer %2: %3); the copy is kept"_s.arg(
                    settings.path, result, QString::fromUtf8(sqlite3_errmsg(raw))));
        done.append(u"moved %1 to the engine's current settings"_s.arg(settings.path));
    }
    auto opened = RegisterFile::open(settings.path, {key}, RegisterFile::Purpose::Upgrade);
    const int before = opened.connection->schemaVersion();
    if (Schema::upgrade(*opened.connection, u"upgrade"_s) > 0)
        done.append(u"layout version %1 -> %2"_s.arg(before).arg(opened.connection->schemaVersion()));
    return done;
}

void rekey(const DatabaseSettings& settings, const std::function<void(RekeyStep)>& afterStep) {
    requireOk(settings);
    auto opened = RegisterFile::open(settings);
    SqliteConnection& db = *opened.connection;
    KeyConfig config(requireConfig(settings));
    const QString oldKey = opened.key;
    const QString newKey = KeyConfig::generateKey();
    const auto save = [&config] {
        if (const QString why = config.save(); !why.isEmpty())
            throw DbError(u"cannot write %1: %2"_s.arg(config.path(), why));
    };
    const auto step = [&afterStep](RekeyStep s) {
        if (afterStep)
            afterStep(s);
    };

    takeExclusively(db, settings.path);
    // Through a rollback journal: should the rekey stop half-way, the file rolls back to the old key.
    db.execute({u"PRAGMA journal_mode = DELETE"_s, {}});

    // 1. Both keys recorded: whichever the file has when this stops, one of them opens it.
    // Keys left by a rekey that stopped before are retired, never dropped: a backup may have one.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& recorded : {config.key(), config.pendingKey()})
        if (recorded != oldKey)
            config.retireKey(recorded, now);
    config.setKey(oldKey);
    config.setPendingKey(newKey);
    // The trail's chain keeps the key it was made with: recorded now, as the register's moves on.
    if (config.auditKey().isEmpty())
        config.setAuditKey(QString::fromLatin1(db.auditLog().key().toHex()));
    save();
    step(RekeyStep::PendingKeyRecorded);

    // 2. The file moves to the new key in one transaction of the engine.
    const QByteArray k = newKey.toUtf8();
    if (sqlite3_rekey(db.handle(), k.constData(), int(k.size())) != SQLITE_OK)
        db.fail();
    step(RekeyStep::FileRekeyed);

    // 3. The new key is the key; the old one is retired in the same write, for the backups
    // taken with it.
    config.retireKey(oldKey);
    config.setKey(newKey);
    config.setPendingKey(QString());
    save();
    step(RekeyStep::KeyRecorded);
    db.execute({u"PRAGMA journal_mode = WAL"_s, {}});
    // The engine's rekey is a transaction of its own: its trail row follows it.
    Transaction tx(db);
    AuditLog::recordCommand(db, u"rekey"_s, {{u"密钥"_s, u"已更换"_s}});
    tx.commit();
}

void backup(const DatabaseSettings& settings, const QString& target) {
    requireOk(settings);
    if (settings.onServer) {
        const QString key = serverFileKey(settings);
        auto server = connectServer(settings);
        requireServerLayout(*server);
        writeServerCopy(*server, key, target);
        return;
    }
    auto opened = RegisterFile::open(settings, RegisterFile::Purpose::Inspect);
    writeCopy(*opened.connection, opened.key, target);
}

QString restore(const DatabaseSettings& settings, const QString& source) {
    requireOk(settings);
    if (settings.onServer)
        return restore(settings, *connectServer(settings), source);
    auto opened = RegisterFile::open(settings);
    const QString key = opened.key;
    // The backup is checked like the register before anything is replaced. It may be from
    // before a rekey: any recorded key opens it, and its content takes the register's key.
    auto from = RegisterFile::open(source, settings.allKeys(), RegisterFile::Purpose::Inspect);
    SqliteConnection& db = *opened.connection;
    takeExclusively(db, settings.path);
    const QString kept = datedName(settings.path, u"replaced"_s);
    writeCopy(db, key, kept);
    copyContent(db.handle(), from.connection->handle(), settings.path);
    // The engine's copy is no transaction of ours: the restore's row follows it, in the
    // restored register's own trail.
    Transaction tx(db);
    AuditLog::recordCommand(db, u"restore"_s, {{u"备份文件"_s, QFileInfo(source).fileName()}});
    tx.commit();
    return kept;
}

QString restore(const DatabaseSettings& settings, Connection& server, const QString& source) {
    const QString key = serverFileKey(settings);
    auto from = RegisterFile::open(source, settings.allKeys(), RegisterFile::Purpose::Inspect);
    requireServerLayout(server);
    // No desk's action runs beside the replacement, and the rows it replaces are kept first,
    // read in the same transaction: nothing changes between the two.
    server.setExclusive(true);
    const auto shared = qScopeGuard([&server] { server.setExclusive(false); });
    const QString kept = datedName(settings.path, u"replaced"_s);
    try {
        Transaction tx(server);
        writeServerCopy(server, key, kept);
        copyRegister(*from.connection, server, {.replace = true, .withAccounts = true, .auditAs = u"restore"_s});
        tx.commit();
    } catch (...) {
        QFile::remove(kept); // the server is as it was: the copy of it says nothing new
        throw;
    }
    return kept;
}

QStringList check(const DatabaseSettings& settings, const std::function<QStringList(Connection&)>& rules) {
    requireOk(settings);
    if (settings.onServer) {
        auto server = connectServer(settings);
        QStringList out;
        const int version = server->schemaVersion();
        if (version != Schema::version())
            out.append(u"layout: version %1 on the server, this program's is %2"_s.arg(version).arg(Schema::version()));
        else if (const QStringList missing = Schema::missing(*server); !missing.isEmpty())
            out.append(u"layout: missing on the server: "_s + missing.join(u", "_s));
        if (!out.isEmpty() || !rules)
            return out; // the rules read tables the layout may lack
        Transaction reading(*server, Transaction::Read);
        out.append(rules(*server));
        reading.commit();
        return out;
    }
    auto opened = RegisterFile::open(settings, RegisterFile::Purpose::Inspect);
    SqliteConnection& db = *opened.connection;
    QStringList out;
    const QStringList integrity = db.textColumn(u"PRAGMA integrity_check"_s);
    if (integrity != QStringList{u"ok"_s})
        for (const QString& line : integrity)
            out.append(u"integrity: "_s + line);
    Transaction reading(db, Transaction::Read);
    out.append(AuditLog::verify(db, db.auditLog().key()));
    if (rules)
        out.append(rules(db));
    reading.commit();
    return out;
}

QString keyOpening(const DatabaseSettings& settings, const QString& file) {
    const KeyConfig config(requireConfig(settings));
    const QList<KeyConfig::RecordedKey> recorded = config.recordedKeys();
    QStringList keys;
    for (const KeyConfig::RecordedKey& k : recorded)
        keys.append(k.key);
    const qsizetype at = RegisterFile::keyIndex(file, keys);
    return at < 0 ? QString() : recorded.at(at).role;
}

} // namespace zorv::Maintenance
