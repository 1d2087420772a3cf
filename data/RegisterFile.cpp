#include "data/RegisterFile.h"

#include "data/AuditLog.h"

#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/KeyConfig.h"
#include "data/PrivateFile.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <bitset>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

QString osText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A refusal decided here, told apart from the engine's own failures.
class Refusal : public DbError {
public:
    using DbError::DbError;
};

[[noreturn]] void refuse(const QString& cause, const QString& path, const QString& detail,
                         DbError::Kind kind = DbError::Kind::Refused) {
    throw Refusal(RegisterFile::refusal(cause, path, detail), kind);
}

// An encrypted page looks like noise; text or an empty pattern does not.
bool looksEncrypted(const QByteArray& head) {
    std::bitset<256> seen;
    for (const char c : head)
        seen.set(static_cast<unsigned char>(c));
    return head.size() >= 512 && seen.count() >= 160;
}

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Everything decided from the file system and the first bytes, before the engine opens it.
void checkBeforeOpening(const QString& path, bool readOnly) {
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(path);
    if (!info.exists())
        refuse(u"找不到数据库文件"_s, path, osText(ENOENT));
    if (!info.isFile())
        refuse(u"数据库路径不是一个文件"_s, path, osText(EISDIR));
    if (info.size() == 0)
        refuse(u"数据库文件是空的(0 字节)，不是本系统的数据库"_s, path, u"0 bytes"_s);
    if (::access(name.constData(), R_OK) != 0)
        refuse(u"没有读取数据库文件的权限"_s, path, osText(errno));
    if (!readOnly && ::access(name.constData(), W_OK) != 0)
        refuse(u"数据库文件是只读的，无法保存数据"_s, path, osText(errno), DbError::Kind::ReadOnly);
    // The engine writes its -wal and -shm files beside the register.
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (!readOnly && ::access(folder.constData(), W_OK | X_OK) != 0)
        refuse(u"数据库文件所在的文件夹是只读的，无法保存数据"_s, path, osText(errno), DbError::Kind::ReadOnly);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(u"无法读取数据库文件"_s, path, file.errorString());
    const QByteArray head = file.read(1024);
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        refuse(u"数据库文件没有加密，不是本系统的数据库"_s, path, u"plain SQLite file"_s);
    if (!looksEncrypted(head))
        refuse(u"文件不是本系统的数据库"_s, path, u"file is not a database"_s);
}

bool isNotADatabase(const DbError& e) {
    return e.kind() == DbError::Kind::Corrupt && e.message().contains(u"not a database"_s);
}

// How a file that is only read is opened. A file in write-ahead-log mode needs its -shm
// beside it: where neither it nor a -wal exists and this account cannot write the file
// or its folder (a backup on write-protected media), nothing can be writing to it, and
// it is read as immutable; elsewhere an ordinary read-only open shares the -shm.
bool readAsImmutable(const QString& path) {
    if (QFileInfo::exists(path + u"-wal"_s) || QFileInfo::exists(path + u"-shm"_s))
        return false;
    return !writable(path) || !writable(QFileInfo(path).absolutePath());
}

std::unique_ptr<SqliteConnection> openOnce(const QString& path, const QString& key, SqliteConnection::Cipher cipher,
                                           bool readOnly) {
    if (readOnly)
        return SqliteConnection::openReadOnly(path, key, cipher, readAsImmutable(path));
    return SqliteConnection::open(path, key, cipher);
}

// Opens with the first key that proves itself, trying SQLCipher 4's settings and then
// the older ones; no connection (and the engine's text in `wrongKey`) when none does.
RegisterFile::Opened findKey(const QString& path, const QStringList& keys, bool readOnly, QString& wrongKey) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i).isEmpty())
            continue;
        for (const auto cipher : {SqliteConnection::Cipher::Current, SqliteConnection::Cipher::Legacy}) {
            try {
                return {openOnce(path, keys.at(i), cipher, readOnly), keys.at(i), i};
            } catch (const DbError& e) {
                if (!isNotADatabase(e)) {
                    if (e.kind() == DbError::Kind::Corrupt)
                        refuse(u"数据库文件已损坏(可能不完整或被截断)"_s, path, e.message(), DbError::Kind::Corrupt);
                    if (e.kind() == DbError::Kind::Busy)
                        refuse(u"数据库文件正被其他程序独占使用，请稍后再试"_s, path, e.message(), DbError::Kind::Busy);
                    refuse(u"无法打开数据库文件"_s, path, e.message(), e.kind());
                }
                if (wrongKey.isEmpty())
                    wrongKey = e.message();
            }
        }
    }
    return {};
}

RegisterFile::Opened openWithKeys(const QString& path, const QStringList& keys, bool readOnly) {
    QString wrongKey;
    RegisterFile::Opened opened = findKey(path, keys, readOnly, wrongKey);
    if (!opened.connection)
        refuse(u"数据库密钥不正确，打不开数据库文件(请检查配置文件中的密钥)"_s, path, wrongKey);
    return opened;
}

} // namespace

QString RegisterFile::refusal(const QString& cause, const QString& path, const QString& detail) {
    return u"%1：%2（%3）"_s.arg(cause, QFileInfo(path).absoluteFilePath(), detail);
}

RegisterFile::Opened RegisterFile::open(const DatabaseSettings& settings, Purpose purpose) {
    Opened opened = open(settings.path,
                         purpose == Purpose::Inspect ? settings.allKeys() : QStringList{settings.key, settings.pendingKey},
                         purpose);
    if (!settings.auditKey.isEmpty())
        opened.connection->auditLog().setKey(QByteArray::fromHex(settings.auditKey.toLatin1()));
    return opened;
}

RegisterFile::Opened RegisterFile::open(const QString& path, const QStringList& keys, Purpose purpose) {
    const bool readOnly = purpose == Purpose::Inspect;
    checkBeforeOpening(path, readOnly);
    Opened opened = openWithKeys(path, keys, readOnly);
    SqliteConnection& db = *opened.connection;
    const bool upgrading = purpose == Purpose::Upgrade;
    try {
        if (db.cipher() == SqliteConnection::Cipher::Legacy && !upgrading)
            refuse(u"数据库文件使用旧版加密设置，请先运行 zorv-db upgrade 升级"_s, path, u"SQLCipher 3 settings"_s);
        const int version = db.schemaVersion();
        if (version > Schema::version())
            refuse(u"数据库文件的结构版本(%1)比本程序(%2)新，请使用新版程序"_s.arg(version).arg(Schema::version()),
                   path, u"user_version %1"_s.arg(version));
        if (version < Schema::version() && !upgrading)
            refuse(u"数据库文件的结构版本(%1)过旧，本程序需要版本 %2，请先运行 zorv-db upgrade 升级"_s.arg(version).arg(
                       Schema::version()),
                   path, u"user_version %1"_s.arg(version));
        if (version >= 1) { // older files get their tables from the upgrades
            const QStringList missing = Schema::missing(db);
            if (!missing.isEmpty())
                refuse(u"数据库文件缺少本程序需要的数据表或列"_s, path, missing.join(u", "_s));
        }
        // The program's own start leaves the full check, which reads every page, to the
        // background (see RegisterState); the tool and the copies check here.
        if (purpose != Purpose::Use) {
            const QStringList problems = fullCheck(db);
            if (!problems.isEmpty())
                refuse(u"数据库文件已损坏(完整性检查未通过)"_s, path, problems.join(u"; "_s), DbError::Kind::Corrupt);
        }
        if (purpose == Purpose::Use)
            db.configure();
    } catch (const Refusal&) {
        throw;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Corrupt)
            refuse(u"数据库文件已损坏(完整性检查未通过)"_s, path, e.message(), DbError::Kind::Corrupt);
        if (e.kind() == DbError::Kind::ReadOnly)
            refuse(u"数据库文件是只读的，无法保存数据"_s, path, e.message(), DbError::Kind::ReadOnly);
        refuse(u"无法打开数据库文件"_s, path, e.message(), e.kind());
    }
    return opened;
}

QStringList RegisterFile::fullCheck(SqliteConnection& db) {
    QStringList check;
    try {
        check = db.textColumn(u"PRAGMA quick_check"_s);
    } catch (const DbError& e) { // a page that fails its authentication stops the check
        check = {e.message()};
    }
    if (check == QStringList{u"ok"_s})
        return {};
    return check.mid(0, 3);
}

QString RegisterFile::damage(const DatabaseSettings& settings) {
    try {
        open(settings, Purpose::Inspect);
        return {};
    } catch (const DbError& e) {
        return e.message();
    }
}

qsizetype RegisterFile::keyIndex(const QString& path, const QStringList& keys) {
    checkBeforeOpening(path, true);
    QString wrongKey;
    return findKey(path, keys, true, wrongKey).keyIndex;
}

void RegisterFile::create(const QString& path, const QString& key) {
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        throw DbError(u"%1 already exists; it is left as it is"_s.arg(path));
    const QString temp = u"%1/.%2.new-%3"_s.arg(target.absolutePath(), target.fileName())
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const auto removeTemp = [&temp] {
        for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(temp + suffix);
    };
    try {
        {
            auto db = SqliteConnection::create(temp, key);
            // Everything into the main file: the -wal is not renamed with it.
            db->execute({u"PRAGMA wal_checkpoint(TRUNCATE)"_s, {}});
        }
        const QByteArray from = QFile::encodeName(temp);
        // A hard link puts the file in place only if the name is still free.
        if (::link(from.constData(), QFile::encodeName(path).constData()) != 0)
            throw DbError(u"%1: %2"_s.arg(path, osText(errno)),
                          errno == ENOSPC ? DbError::Kind::Full : DbError::Kind::Other);
        removeTemp();
        PrivateFile::syncFolder(target.absolutePath());
    } catch (...) {
        removeTemp();
        throw;
    }
}

QStringList RegisterFile::warnings(const DatabaseSettings& settings) {
    QStringList out;
    if (KeyConfig::isShippedKey(settings.key))
        out.append(u"警告：数据库密钥仍是随软件发布的公开密钥，任何人都能解开这个数据库文件。"
                   u"请尽快运行 zorv-db rekey 换成本机专用的密钥。"_s);
    QStringList exposed = PrivateFile::exposedFiles(settings.path);
    if (!settings.configPath.isEmpty() && PrivateFile::openToOthers(settings.configPath))
        exposed.append(settings.configPath);
    if (!exposed.isEmpty()) {
        QStringList shown;
        for (const QString& file : exposed)
            shown.append(QFileInfo(file).absoluteFilePath());
        out.append(u"警告：以下文件其他用户也能读取，请把权限改为只有本账户可以读写(chmod 600)：\n"_s +
                   shown.join(QLatin1Char('\n')));
    }
    return out;
}

} // namespace zorv
