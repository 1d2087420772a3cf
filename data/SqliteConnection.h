#pragma once

#include "data/Connection.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zorv {

struct SqliteStatement;

// The connection over SQLCipher: an encrypted SQLite file opened with a key.
// Opening here only proves the key; RegisterFile adds the checks the program needs.
class SqliteConnection final : public Connection {
public:
    // The engine's settings a file was made with: SQLCipher 4's own, or SQLCipher 3's
    // defaults (files from before the engine was updated).
    enum class Cipher { Current, Legacy };
    static constexpr int BusyTimeoutMs = 5000;

    // Opens an existing file and reads from it to prove the key; a missing file or a
    // wrong key throws DbError with the engine's message. Never creates the file and
    // writes nothing.
    static std::unique_ptr<SqliteConnection> open(const QString& path, const QString& key,
                                                  Cipher cipher = Cipher::Current);
    // The same, read-only: nothing is written, so a write-protected file opens. An
    // immutable file is read without locks or companion files: only for a file that
    // nothing can be writing, such as a backup in a folder without write access.
    static std::unique_ptr<SqliteConnection> openReadOnly(const QString& path, const QString& key, Cipher cipher,
                                                          bool immutable);
    // Creates a new file (owner-only) with every table; refuses a path that exists.
    static std::unique_ptr<SqliteConnection> create(const QString& path, const QString& key);

    ~SqliteConnection() override;

    std::unique_ptr<Cursor> open(const Query& query) override;
    Value insert(const QString& table, const QStringList& columns, const QList<Value>& values) override;
    void updateRow(const QString& table, const Value& rowKey, const QStringList& columns,
                   const QList<Value>& values) override;
    void deleteRow(const QString& table, const Value& rowKey) override;
    qint64 execute(const Statement& statement) override;
    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    QStringList tableColumns(const QString& table) override;

    // Switches to the journal the program runs with (write-ahead log) and turns on
    // the engine's checks; the first write to the file.
    void configure();
    // Runs a statement and returns the first column of every row as text.
    QStringList textColumn(const QString& sql);

    // Used by the cursors: a prepared statement for the text, borrowed and given back.
    std::shared_ptr<SqliteStatement> statement(const QString& sql);
    sqlite3_stmt* acquire(SqliteStatement& cached);
    static void release(SqliteStatement& cached, sqlite3_stmt* stmt);
    [[noreturn]] void fail() const;
    sqlite3* handle() const { return m_db; }
    // How long a write waits for another program holding the file (BusyTimeoutMs by default).
    void setBusyTimeout(int ms);
    Cipher cipher() const { return m_cipher; }

private:
    SqliteConnection(sqlite3* db, Cipher cipher);
    static std::unique_ptr<SqliteConnection> openHandle(const QString& path, const QString& key, int flags,
                                                        Cipher cipher);
    void bind(sqlite3_stmt* stmt, const QList<Value>& values) const;
    // Throws ReadOnly when a read transaction would run a statement that writes.
    void refuseWriteInRead(sqlite3_stmt* stmt) const;
    void run(const QString& sql, const QList<Value>& values);
    void run(SqliteStatement& cached, const QList<Value>& values);
    // Runs COMMIT or ROLLBACK (or nothing) and lets writes in again after a read transaction.
    void end(const char* sql);

    sqlite3* m_db = nullptr;
    Cipher m_cipher;
    bool m_readOnly = false; // in a read transaction: statements that write are refused
    QHash<QString, std::shared_ptr<SqliteStatement>> m_cache;
    // The last insert's table and columns with its statement: a bulk append builds no text per row.
    QString m_insertTable;
    QStringList m_insertColumns;
    std::shared_ptr<SqliteStatement> m_insert;
};

} // namespace zorv
