#pragma once

#include "data/Connection.h"
#include "data/PendingValues.h"
#include "data/Row.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <memory>

namespace zorv {

// What a form does with a result: open it on a query, test for no rows, walk it,
// read and write columns by name, append, delete the current row, close.
// Rows are read as they are walked, so a large result costs no more memory than a row.
class Recordset {
public:
    explicit Recordset(Connection& db);
    // Opened on the query at once.
    Recordset(Connection& db, const Query& query);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs the query; the first row (if any) becomes current. An open recordset is closed first.
    void open(const Query& query);
    void close();
    bool isOpen() const { return m_cursor != nullptr; }

    // True right after opening a result without rows (BOF and EOF both true).
    bool isEmpty() const { return m_bof && m_eof; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void moveFirst();
    void moveNext();

    // Reads a column of the current row by name.
    Value collect(const QString& column) const;
    // Writes a column of the current (or new) row; stored by update().
    void putCollect(const QString& column, const Value& value);
    // Starts a new row; update() appends it.
    void addNew();
    // Stores what putCollect wrote: appends the new row or changes the current one.
    void update();
    // Deletes the current row at once.
    void deleteCurrent();

    // Writes every column of the row that the table has; the others are left out, so one
    // row of a form can feed several tables. Stored by update().
    void put(const Row& row);
    // Every column of the current row by name.
    Row row() const;

    // The position of a column in the result, or -1; resolve once, then read by position.
    int indexOf(const QString& column) const;
    // A column of the current row by position (not a pending write).
    Value value(int index) const;

    const QStringList& columns() const;
    Connection& connection() const { return m_db; }

private:
    void fetch();
    // The current row as stored (written values included, pending ones not).
    Row storedRow() const;
    Value cell(int column) const;
    int columnIndex(const QString& column) const;
    // The position of a column by name, or -1; names asked for before are found without
    // the cursor's lookup.
    int resolve(const QString& column) const;
    void requireRow() const;
    const QString& requireTable() const;

    Connection& m_db;
    std::unique_ptr<Cursor> m_cursor;
    Query m_query = Query::select(QString());
    QList<Value> m_row; // the current row once it was changed or added; else read from the cursor
    Value m_rowKey;
    PendingValues m_pending;
    QList<int> m_writtenColumns; // the columns of the last row written, and their names
    QStringList m_writtenNames;
    QList<Value> m_writtenValues;
    // Names resolved for the open statement: comparing a few short names costs less than
    // the cursor's hash lookup of each cell.
    mutable QVarLengthArray<std::pair<QString, int>, 16> m_resolved;
    bool m_bof = true;
    bool m_eof = true;
    bool m_atFirst = false;
    bool m_adding = false;
    bool m_deleted = false;
};

// How many rows a table query gives, counted by the database.
qint64 countRows(Connection& db, const Query& query);

// Deletes the rows of a table query (by its indexed conditions, never walking the table);
// returns how many. While an action is being recorded, each row goes to the audit trail first.
qint64 deleteRows(Connection& db, const Query& query);

} // namespace zorv
