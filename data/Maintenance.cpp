#include "data/Maintenance.h"

#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/KeyConfig.h"
#include "data/PrivateFile.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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

// Writes a copy of `source`, keyed with `key`, to the new file `target`: under a
// temporary name first, checked, then put in place.
void writeCopy(SqliteConnection& source, const QString& key, const QString& target) {
    if (QFileInfo::exists(target))
        throw DbError(u"%1 already exists; it is left as it is"_s.arg(target));
    const QFileInfo info(target);
    const QString temp = u"%1/.%2.partial"_s.arg(info.absolutePath(), info.fileName());
    const auto removeTemp = [&temp] {
        for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(temp + suffix);
    };
    removeTemp();
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(u"%1: %2"_s.arg(temp, osText()));
    ::close(fd);
    try {
        {
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(tempName.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> dest(raw, &sqlite3_close_v2);
            if (rc != SQLITE_OK)
                throw DbError(u"%1: %2"_s.arg(temp, QString::fromUtf8(sqlite3_errmsg(raw))));
            const QByteArray k = key.toUtf8();
            // With the same key and settings the engine copies encrypted pages as they are.
            sqlite3_key(raw, k.constData(), int(k.size()));
            copyContent(raw, source.handle(), target);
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

QString currentKey(const DatabaseSettings& settings, const RegisterFile::Opened& opened) {
    return opened.byPendingKey ? settings.pendingKey : settings.key;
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
        key = currentKey(settings, opened);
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
    if (Schema::upgrade(*opened.connection) > 0)
        done.append(u"layout version %1 -> %2"_s.arg(before).arg(opened.connection->schemaVersion()));
    return done;
}

void rekey(const DatabaseSettings& settings, const std::function<void(RekeyStep)>& afterStep) {
    requireOk(settings);
    auto opened = RegisterFile::open(settings);
    SqliteConnection& db = *opened.connection;
    KeyConfig config(requireConfig(settings));
    const QString oldKey = currentKey(settings, opened);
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
    config.setKey(oldKey);
    config.setPendingKey(newKey);
    save();
    step(RekeyStep::PendingKeyRecorded);

    // 2. The file moves to the new key in one transaction of the engine.
    const QByteArray k = newKey.toUtf8();
    if (sqlite3_rekey(db.handle(), k.constData(), int(k.size())) != SQLITE_OK)
        db.fail();
    step(RekeyStep::FileRekeyed);

    // 3. Only the new key stays.
    config.setKey(newKey);
    config.setPendingKey(QString());
    save();
    step(RekeyStep::KeyRecorded);
    db.execute({u"PRAGMA journal_mode = WAL"_s, {}});
}

void backup(const DatabaseSettings& settings, const QString& target) {
    requireOk(settings);
    auto opened = RegisterFile::open(settings, RegisterFile::Purpose::Inspect);
    writeCopy(*opened.connection, currentKey(settings, opened), target);
}

QString restore(const DatabaseSettings& settings, const QString& source) {
    requireOk(settings);
    auto opened = RegisterFile::open(settings);
    const QString key = currentKey(settings, opened);
    // The backup is checked like the register before anything is replaced.
    auto from = RegisterFile::open(source, {key}, RegisterFile::Purpose::Inspect);
    SqliteConnection& db = *opened.connection;
    takeExclusively(db, settings.path);
    const QString kept = datedName(settings.path, u"replaced"_s);
    writeCopy(db, key, kept);
    copyContent(db.handle(), from.connection->handle(), settings.path);
    return kept;
}

QStringList check(const DatabaseSettings& settings, const std::function<QStringList(Connection&)>& rules) {
    requireOk(settings);
    auto opened = RegisterFile::open(settings, RegisterFile::Purpose::Inspect);
    SqliteConnection& db = *opened.connection;
    QStringList out;
    const QStringList integrity = db.textColumn(u"PRAGMA integrity_check"_s);
    if (integrity != QStringList{u"ok"_s})
        for (const QString& line : integrity)
            out.append(u"integrity: "_s + line);
    if (rules)
        out.append(rules(db));
    return out;
}

} // namespace zorv::Maintenance
