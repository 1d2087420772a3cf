#pragma once

#include "data/Cursor.h"

struct sqlite3_stmt;

namespace zorv {

class SqliteConnection;

// A running select on a borrowed prepared statement; gives it back when destroyed.
class SqliteCursor final : public Cursor {
public:
    // With a row key, column 0 of the statement is the row's identity and is not shown.
    SqliteCursor(SqliteConnection& db, QString sql, sqlite3_stmt* stmt, bool withRowKey);
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    const QStringList& columns() const override { return m_columns; }
    bool next() override;
    Value value(int column) const override;
    Value rowKey() const override;

    static Value columnValue(sqlite3_stmt* stmt, int column);

private:
    SqliteConnection& m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt;
    int m_offset;
    QStringList m_columns;
};

} // namespace zorv
