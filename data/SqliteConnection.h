#pragma once

#include "data/Connection.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zorv {

struct SqliteColumns;

// The connection over SQLCipher: an encrypted SQLite file opened with a key.
class SqliteConnection final : public Connection {
public:
    // Opens an existing file; a missing file or a wrong key throws DbError with the
    // engine's message. The file is never created here.
    static std::unique_ptr<SqliteConnection> open(const QString& path, const QString& key);
    // Creates a new encrypted file with the schema; refuses a path that exists.
    static std::unique_ptr<SqliteConnection> create(const QString& path, const QString& key);

    ~SqliteConnection() override;

    std::unique_ptr<Cursor> open(const Query& query) override;
    Value insert(const QString& table, const QStringList& columns, const QList<Value>& values) override;
    void updateRow(const QString& table, const Value& rowKey, const QStringList& columns,
                   const QList<Value>& values) override;
    void deleteRow(const QString& table, const Value& rowKey) override;
    qint64 execute(const Statement& statement) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    // Used by the cursors: borrow a prepared statement for the text and give it back.
    sqlite3_stmt* acquire(const QString& sql);
    void release(const QString& sql, sqlite3_stmt* stmt);
    // The result columns of a select text, read once per text.
    std::shared_ptr<const SqliteColumns> columnsOf(const QString& sql, sqlite3_stmt* stmt, bool withRowKey);
    [[noreturn]] void fail() const;
    sqlite3* handle() const { return m_db; }

private:
    explicit SqliteConnection(sqlite3* db);
    static std::unique_ptr<SqliteConnection> openHandle(const QString& path, const QString& key, int flags);
    void bind(sqlite3_stmt* stmt, const QList<Value>& values) const;
    void run(const QString& sql, const QList<Value>& values);

    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_cache;
    QHash<QString, std::shared_ptr<const SqliteColumns>> m_columns;
};

} // namespace zorv
