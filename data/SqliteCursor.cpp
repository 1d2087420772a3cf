/*
 * Holds, for each cached statement text, the result's column names with a name-to-index lookup,
 * and steps a borrowed prepared statement as a cursor. The connection lends the statement, and the
 * cursor's destructor hands it back through SqliteConnection::release. With a row key, every index
 * a caller gives is shifted past column 0.
 */
#include "data/SqliteCursor.h"

#include "data/SqliteConnection.h"

#include <sqlite3.h>

namespace zorv {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(idle);
}

void SqliteStatement::readColumns(sqlite3_stmt* stmt, bool withRowKey) {
    // With a row key, column 0 is the rowid and is left out of names, so names[0] is the
    // statement's column 1.
    const int offset = withRowKey ? 1 : 0;
    const int n = sqlite3_column_count(stmt);
    for (int i = offset; i < n; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    // The first of two equally named columns wins, as a lookup by name finds it first.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        index.insert(names.at(i), i);
    columnsRead = true;
}

int SqliteStatement::find(const QString& name) const {
    // A table's few columns are found faster by comparing than by hashing the name.
    constexpr qsizetype kCompared = 24;
    const qsizetype n = names.size();
    if (n <= kCompared && index.size() == n) { // no name twice: the first match is the only one
        for (qsizetype k = 0; k < n; ++k) {
            // Starts at the column after the last match: with names a, b, c looked up in that
            // order, each lookup hits on its first comparison, and after c it wraps to 0.
            const qsizetype i = (nextGuess + k) % n;
            const QString& candidate = names.at(i);
            if (candidate.size() == name.size() && (candidate.constData() == name.constData() || candidate == name)) {
                nextGuess = i + 1;
                return int(i);
            }
        }
        return -1;
    }
    // Above 24 columns, or when a name appears twice so that index is smaller than names, the hash
    // gives the first occurrence.
    return index.value(name, -1);
}

int SqliteCursor::columnIndex(const QString& name) const {
    return m_cached->find(name);
}

SqliteCursor::SqliteCursor(SqliteConnection& db, std::shared_ptr<SqliteStatement> cached, sqlite3_stmt* stmt,
                           bool withRowKey)
    : m_db(db), m_cached(std::move(cached)), m_stmt(stmt), m_offset(withRowKey ? 1 : 0) {}

SqliteCursor::~SqliteCursor() {
    SqliteConnection::release(*m_cached, m_stmt);
}

bool SqliteCursor::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail() always throws, so nothing is returned on an error.
    m_db.fail();
}

Value SqliteCursor::columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Value(static_cast<qint64>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return Value(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    }
}

Value SqliteCursor::value(int column) const {
    return columnValue(m_stmt, column + m_offset);
}

Value SqliteCursor::rowKey() const {
    return m_offset ? columnValue(m_stmt, 0) : Value();
}

} // namespace zorv
