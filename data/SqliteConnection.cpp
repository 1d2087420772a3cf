#include "data/SqliteConnection.h"

#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SqliteCursor.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace zorv {

namespace {
constexpr qsizetype kCacheLimit = 128;

QString engineMessage(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}
} // namespace

SqliteConnection::SqliteConnection(sqlite3* db) : m_db(db) {}

SqliteConnection::~SqliteConnection() {
    for (sqlite3_stmt* stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SqliteConnection> SqliteConnection::openHandle(const QString& path, const QString& key, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // From here the handle is owned, whatever happens next.
    std::unique_ptr<SqliteConnection> db(new SqliteConnection(raw));
    if (rc != SQLITE_OK)
        db->fail();
    const QByteArray k = key.toUtf8();
    if (sqlite3_key(raw, k.constData(), static_cast<int>(k.size())) != SQLITE_OK)
        db->fail();
    // A no-op on SQLCipher 3; lets SQLCipher 4 read the same file.
    db->run(QStringLiteral("PRAGMA cipher_compatibility = 3"), {});
    // The first read proves the key: a wrong one fails here.
    db->run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    db->run(QStringLiteral("PRAGMA foreign_keys = ON"), {});
    db->run(QStringLiteral("PRAGMA journal_mode = WAL"), {});
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, const QString& key) {
    return openHandle(path, key, SQLITE_OPEN_READWRITE);
}

std::unique_ptr<SqliteConnection> SqliteConnection::create(const QString& path, const QString& key) {
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 already exists; it is left as it is").arg(path));
    auto db = openHandle(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Schema::create(*db);
    return db;
}

void SqliteConnection::fail() const {
    throw DbError(engineMessage(m_db));
}

sqlite3_stmt* SqliteConnection::acquire(const QString& sql) {
    if (sqlite3_stmt* cached = m_cache.take(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail();
    }
    return stmt;
}

void SqliteConnection::release(const QString& sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_cache.contains(sql) || m_cache.size() >= kCacheLimit)
        sqlite3_finalize(stmt);
    else
        m_cache.insert(sql, stmt);
}

std::shared_ptr<const SqliteColumns> SqliteConnection::columnsOf(const QString& sql, sqlite3_stmt* stmt,
                                                                 bool withRowKey) {
    auto& columns = m_columns[sql];
    if (!columns) {
        if (m_columns.size() > kCacheLimit) {
            m_columns.clear();
            return columnsOf(sql, stmt, withRowKey);
        }
        columns = SqliteCursor::readColumns(stmt, withRowKey);
    }
    return columns;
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

void SqliteConnection::run(const QString& sql, const QList<Value>& values) {
    sqlite3_stmt* stmt = acquire(sql);
    try {
        bind(stmt, values);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail();
    } catch (...) {
        release(sql, stmt);
        throw;
    }
    release(sql, stmt);
}

std::unique_ptr<Cursor> SqliteConnection::open(const Query& query) {
    Statement s = query.statement();
    const bool writable = !query.writableTable().isEmpty();
    if (writable) // the row's identity travels in front of its columns
        s.sql.replace(0, int(sizeof("select *")) - 1, QStringLiteral("select rowid, *"));
    sqlite3_stmt* stmt = acquire(s.sql);
    try {
        bind(stmt, s.params);
    } catch (...) {
        release(s.sql, stmt);
        throw;
    }
    auto columns = columnsOf(s.sql, stmt, writable);
    return std::make_unique<SqliteCursor>(*this, std::move(s.sql), stmt, std::move(columns), writable);
}

Value SqliteConnection::insert(const QString& table, const QStringList& columns, const QList<Value>& values) {
    QString sql;
    if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    } else {
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    run(sql, values);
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
    run(QStringLiteral("BEGIN IMMEDIATE"), {});
}

void SqliteConnection::commit() {
    run(QStringLiteral("COMMIT"), {});
}

void SqliteConnection::rollback() {
    run(QStringLiteral("ROLLBACK"), {});
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

} // namespace zorv
