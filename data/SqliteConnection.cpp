#include "data/SqliteConnection.h"

#include "data/AuditLog.h"

#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SqliteCursor.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace zorv {

namespace {
constexpr qsizetype kCacheLimit = 128;

DbError::Kind kindOf(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Busy;
    case SQLITE_READONLY:
        return DbError::Kind::ReadOnly;
    case SQLITE_FULL:
        return DbError::Kind::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError::Kind::Corrupt;
    default:
        return DbError::Kind::Other;
    }
}
} // namespace

SqliteConnection::SqliteConnection(sqlite3* db, Cipher cipher) : m_db(db), m_cipher(cipher) {}

SqliteConnection::~SqliteConnection() {
    m_insert.reset();
    m_cache.clear();
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SqliteConnection> SqliteConnection::openHandle(const QString& path, const QString& key, int flags,
                                                               Cipher cipher) {
    sqlite3* raw = nullptr;
    // A file: URI (with its options) is passed as it is.
    const QByteArray name = (flags & SQLITE_OPEN_URI) ? path.toUtf8() : QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    // From here the handle is owned, whatever happens next.
    std::unique_ptr<SqliteConnection> db(new SqliteConnection(raw, cipher));
    if (rc != SQLITE_OK)
        db->fail();
    // Before anything reads: a writer elsewhere is waited for from the first read on.
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    // A raw key x'<hex>' is used as it is; any other text goes through key derivation.
    const QByteArray k = key.toUtf8();
    if (sqlite3_key(raw, k.constData(), static_cast<int>(k.size())) != SQLITE_OK)
        db->fail();
    // A key that does not fit is an answer here, not an error for the terminal: trying the
    // recorded keys on a backup must not fill it with the engine's log lines.
    db->run(QStringLiteral("PRAGMA cipher_log_level = NONE"), {});
    if (cipher == Cipher::Legacy)
        db->run(QStringLiteral("PRAGMA cipher_compatibility = 3"), {});
    // The first read proves the key: a wrong one fails here.
    db->run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    // The trail's chain is keyed from the register's key unless the settings record its own.
    db->auditLog().setKey(AuditLog::deriveKey(key));
    return db;
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, const QString& key, Cipher cipher) {
    return openHandle(path, key, SQLITE_OPEN_READWRITE, cipher);
}

std::unique_ptr<SqliteConnection> SqliteConnection::openReadOnly(const QString& path, const QString& key, Cipher cipher,
                                                                 bool immutable) {
    if (!immutable)
        return openHandle(path, key, SQLITE_OPEN_READONLY, cipher);
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()) +
                        QStringLiteral("?mode=ro&immutable=1");
    return openHandle(uri, key, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, cipher);
}

std::unique_ptr<SqliteConnection> SqliteConnection::create(const QString& path, const QString& key) {
    // Made owner-only before the engine opens it: the engine gives -wal and -shm the
    // database file's permissions.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                      errno == ENOSPC ? DbError::Kind::Full : DbError::Kind::Other);
    ::close(fd);
    auto db = openHandle(path, key, SQLITE_OPEN_READWRITE, Cipher::Current);
    db->configure();
    Schema::create(*db);
    return db;
}

void SqliteConnection::configure() {
    run(QStringLiteral("PRAGMA foreign_keys = ON"), {});
    run(QStringLiteral("PRAGMA journal_mode = WAL"), {});
}

void SqliteConnection::fail() const {
    if (!m_db)
        throw DbError(QStringLiteral("out of memory"));
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), kindOf(sqlite3_extended_errcode(m_db)));
}

std::shared_ptr<SqliteStatement> SqliteConnection::statement(const QString& sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return it.value();
    if (m_cache.size() >= kCacheLimit)
        m_cache.clear(); // statements still borrowed stay with their cursors
    return m_cache.insert(sql, std::make_shared<SqliteStatement>(sql)).value();
}

sqlite3_stmt* SqliteConnection::acquire(SqliteStatement& cached) {
    if (sqlite3_stmt* idle = std::exchange(cached.idle, nullptr))
        return idle;
    const QByteArray text = cached.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail();
    }
    return stmt;
}

void SqliteConnection::release(SqliteStatement& cached, sqlite3_stmt* stmt) {
    // Bindings stay: every use binds all of the statement's values again (see bind()).
    sqlite3_reset(stmt);
    if (cached.idle)
        sqlite3_finalize(stmt);
    else
        cached.idle = stmt;
}

void SqliteConnection::bind(sqlite3_stmt* stmt, const QList<Value>& values) const {
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        throw DbError(QStringLiteral("the statement takes %1 values, %2 were given")
                          .arg(sqlite3_bind_parameter_count(stmt))
                          .arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const Value& v = values.at(i);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (v.isInteger()) {
            rc = sqlite3_bind_int64(stmt, i + 1, v.toInteger());
        } else if (v.isDouble()) {
            rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
        } else {
            const QByteArray text = v.toText().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

void SqliteConnection::refuseWriteInRead(sqlite3_stmt* stmt) const {
    if (m_readOnly && !sqlite3_stmt_readonly(stmt))
        throw DbError(QStringLiteral("a read-only action tried to write: attempt to write a readonly database"),
                      DbError::Kind::ReadOnly);
}

void SqliteConnection::run(SqliteStatement& cached, const QList<Value>& values) {
    sqlite3_stmt* stmt = acquire(cached);
    try {
        refuseWriteInRead(stmt);
        bind(stmt, values);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail();
    } catch (...) {
        release(cached, stmt);
        throw;
    }
    release(cached, stmt);
}

void SqliteConnection::run(const QString& sql, const QList<Value>& values) {
    const auto cached = statement(sql);
    run(*cached, values);
}

std::unique_ptr<Cursor> SqliteConnection::open(const Query& query) {
    const QString& table = query.writableTable();
    const bool writable = !table.isEmpty();
    QString sql;
    if (writable) { // the row's identity travels in front of its columns
        sql = QStringLiteral("select rowid, * from ") + table;
        if (!query.conditions().isEmpty())
            sql += QStringLiteral(" where ") + query.conditions().join(QStringLiteral(" AND "));
    } else {
        sql = query.statement().sql;
    }
    auto cached = statement(sql);
    sqlite3_stmt* stmt = acquire(*cached);
    try {
        refuseWriteInRead(stmt);
        bind(stmt, query.params());
        if (!cached->columnsRead)
            cached->readColumns(stmt, writable);
    } catch (...) {
        release(*cached, stmt);
        throw;
    }
    return std::make_unique<SqliteCursor>(*this, std::move(cached), stmt, writable);
}

Value SqliteConnection::insert(const QString& table, const QStringList& columns, const QList<Value>& values) {
    // The recordset passes the result's own column names: usually the very same strings.
    const auto same = [](const QStringList& a, const QStringList& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i).constData() != b.at(i).constData() && a.at(i) != b.at(i))
                return false;
        return true;
    };
    if (!m_insert || table != m_insertTable || !same(columns, m_insertColumns)) {
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            marks.fill(QStringLiteral("?"), columns.size());
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        m_insert = statement(sql);
        m_insertTable = table;
        m_insertColumns = columns;
    }
    run(*m_insert, values);
    return Value(static_cast<qint64>(sqlite3_last_insert_rowid(m_db)));
}

void SqliteConnection::updateRow(const QString& table, const Value& rowKey, const QStringList& columns,
                                 const QList<Value>& values) {
    if (columns.isEmpty())
        return;
    QList<Value> params = values;
    params.append(rowKey);
    run(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(table, columns.join(QStringLiteral("=?, "))), params);
}

void SqliteConnection::deleteRow(const QString& table, const Value& rowKey) {
    run(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(table), {rowKey});
}

qint64 SqliteConnection::execute(const Statement& statement) {
    run(statement.sql, statement.params);
    return sqlite3_changes(m_db);
}

void SqliteConnection::begin() {
    // Take the write lock now: a writer holding the file is waited for (busy timeout)
    // before the action reads anything, instead of failing at its first write.
    // A read transaction the engine ended by itself (after an I/O error) left writes off.
    end(nullptr);
    run(QStringLiteral("BEGIN IMMEDIATE"), {});
}

void SqliteConnection::beginRead() {
    end(nullptr);
    // Deferred: in WAL mode the first read takes a snapshot and no lock a writer waits for.
    run(QStringLiteral("BEGIN"), {});
    // A write in it fails, as on the server, instead of quietly taking the write lock. Each
    // statement is asked (refuseWriteInRead), not the connection: a flag pragma would expire
    // every prepared statement, twice an action.
    m_readOnly = true;
}

void SqliteConnection::end(const char* sql) {
    m_readOnly = false;
    if (sql)
        run(QString::fromLatin1(sql), {});
}

void SqliteConnection::commit() {
    end("COMMIT");
}

void SqliteConnection::rollback() {
    end("ROLLBACK");
}

void SqliteConnection::setBusyTimeout(int ms) {
    sqlite3_busy_timeout(m_db, ms);
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

QStringList SqliteConnection::textColumn(const QString& sql) {
    const auto cached = statement(sql);
    sqlite3_stmt* stmt = acquire(*cached);
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    release(*cached, stmt);
    if (rc != SQLITE_DONE)
        fail();
    return out;
}

int SqliteConnection::schemaVersion() {
    return textColumn(QStringLiteral("PRAGMA user_version")).value(0).toInt();
}

void SqliteConnection::setSchemaVersion(int version) {
    run(QStringLiteral("PRAGMA user_version = %1").arg(version), {});
}

QStringList SqliteConnection::tableColumns(const QString& table) {
    const auto cached = statement(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    sqlite3_stmt* stmt = acquire(*cached);
    QStringList out;
    int rc;
    try {
        bind(stmt, {Value(table)});
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    } catch (...) {
        release(*cached, stmt);
        throw;
    }
    release(*cached, stmt);
    if (rc != SQLITE_DONE)
        fail();
    return out;
}

} // namespace zorv
