#pragma once

#include "data/Cursor.h"

#include <QHash>

#include <memory>

struct sqlite3_stmt;

namespace zorv {

class SqliteConnection;

// A statement text of a connection with what is known about it, kept across uses:
// one prepared statement ready for the next use, and the result's column names,
// read once. Finalizes what it holds when dropped.
struct SqliteStatement {
    explicit SqliteStatement(QString text) : sql(std::move(text)) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Reads the column names once (without the row key column).
    void readColumns(sqlite3_stmt* stmt, bool withRowKey);
    // The index of the first column with the name, or -1.
    int find(const QString& name) const;

    QString sql;
    sqlite3_stmt* idle = nullptr;
    bool columnsRead = false;
    mutable qsizetype nextGuess = 0; // where the next name is looked for first: callers go in column order
    QStringList names;
    QHash<QString, int> index;
};

// A running select on a borrowed prepared statement; gives it back when destroyed.
class SqliteCursor final : public Cursor {
public:
    // With a row key, column 0 of the statement is the row's identity and is not shown.
    SqliteCursor(SqliteConnection& db, std::shared_ptr<SqliteStatement> cached, sqlite3_stmt* stmt, bool withRowKey);
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    const QStringList& columns() const override { return m_cached->names; }
    int columnIndex(const QString& name) const override;
    bool next() override;
    Value value(int column) const override;
    Value rowKey() const override;

    static Value columnValue(sqlite3_stmt* stmt, int column);

private:
    SqliteConnection& m_db;
    std::shared_ptr<SqliteStatement> m_cached;
    sqlite3_stmt* m_stmt;
    int m_offset;
};

} // namespace zorv
