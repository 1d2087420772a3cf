#pragma once

#include "data/Cursor.h"

#include <QHash>

#include <memory>

struct sqlite3_stmt;

namespace zorv {

class SqliteConnection;

// The result columns of a prepared statement, read once per statement text.
struct SqliteColumns {
    QStringList names;
    QHash<QString, int> index;
};

// A running select on a borrowed prepared statement; gives it back when destroyed.
class SqliteCursor final : public Cursor {
public:
    // With a row key, column 0 of the statement is the row's identity and is not shown.
    SqliteCursor(SqliteConnection& db, QString sql, sqlite3_stmt* stmt, std::shared_ptr<const SqliteColumns> columns,
                 bool withRowKey);
    // Reads the column names of a statement (without the row key column).
    static std::shared_ptr<const SqliteColumns> readColumns(sqlite3_stmt* stmt, bool withRowKey);
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    const QStringList& columns() const override { return m_columns->names; }
    int columnIndex(const QString& name) const override { return m_columns->index.value(name, -1); }
    bool next() override;
    Value value(int column) const override;
    Value rowKey() const override;

    static Value columnValue(sqlite3_stmt* stmt, int column);

private:
    SqliteConnection& m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt;
    int m_offset;
    std::shared_ptr<const SqliteColumns> m_columns;
};

} // namespace zorv
