/*
 * Walks a connection's cursor forward as a recordset with one current row, gathers writes until
 * update() and records changes in the audit trail. open() runs the query and fetches the first
 * row, and moveNext() fetches the next. Reads go through cell(), which uses m_row once the row was
 * written or added, else the cursor. putCollect() and put() gather pending values by column
 * position. update() stores them as an insert or as an update by row key, and deleteCurrent()
 * deletes by row key. moveFirst() runs the query again unless the recordset is still on its first
 * row.
 */
#include "data/Recordset.h"

#include "data/AuditLog.h"

#include "data/DbError.h"

namespace zorv {

Recordset::Recordset(Connection& db) : m_db(db) {}

Recordset::Recordset(Connection& db, const Query& query) : m_db(db) {
    open(query);
}

Recordset::~Recordset() = default;

void Recordset::open(const Query& query) {
    close();
    m_query = query;
    m_cursor = m_db.open(query);
    fetch();
    // BOF is true only when opening gave no row.
    m_bof = m_eof;
    // Lets moveFirst() skip running the query again.
    m_atFirst = true;
}

void Recordset::close() {
    m_cursor.reset();
    m_writtenColumns.clear();
    m_writtenNames.clear();
    m_resolved.clear();
    m_row.clear();
    m_pending.clear();
    m_rowKey = Value();
    m_bof = m_eof = true;
    m_adding = m_deleted = false;
}

void Recordset::fetch() {
    m_pending.clear();
    m_adding = m_deleted = false;
    if (!m_cursor->next()) {
        m_eof = true;
        m_row.clear();
        m_rowKey = Value();
        return;
    }
    // Cells are read from the cursor when asked for; only a changed row is kept here.
    m_eof = false;
    m_row.clear();
    // Kept for updateRow() and deleteRow(); empty for a read-only cursor.
    m_rowKey = m_cursor->rowKey();
}

Value Recordset::cell(int column) const {
    // A non-empty m_row means the row was written or added, and its values replace the cursor's.
    return m_row.isEmpty() ? m_cursor->value(column) : m_row.at(column);
}

void Recordset::moveFirst() {
    if (!isOpen())
        throw DbError(QStringLiteral("The recordset is closed."));
    // Still on the first row: nothing to run again.
    if (m_atFirst)
        return;
    const Query q = m_query;
    // A copy, since open() assigns m_query from its argument.
    open(q);
}

void Recordset::moveNext() {
    if (!isOpen())
        throw DbError(QStringLiteral("The recordset is closed."));
    if (m_eof)
        throw DbError(QStringLiteral("There is no current row: the end of the result was reached."));
    m_bof = false;
    m_atFirst = false;
    fetch();
}

const QStringList& Recordset::columns() const {
    static const QStringList none;
    return m_cursor ? m_cursor->columns() : none;
}

int Recordset::resolve(const QString& column) const {
    if (!m_cursor)
        return -1;
    for (const auto& [name, index] : m_resolved)
        if (name == column)
            return index;
    const int i = m_cursor->columnIndex(column);
    constexpr qsizetype Remembered = 32;
    // Unknown names are not remembered. After 32 names, further ones go to the cursor each time;
    // close() empties the list.
    if (i >= 0 && m_resolved.size() < Remembered)
        m_resolved.append({column, i});
    return i;
}

int Recordset::columnIndex(const QString& column) const {
    const int i = resolve(column);
    if (i < 0)
        throw DbError(QStringLiteral("No column named %1 in the result.").arg(column));
    return i;
}

void Recordset::requireRow() const {
    if (!isOpen())
        throw DbError(QStringLiteral("The recordset is closed."));
    // A new row has no stored row, so end and deletion do not apply to it.
    if (m_adding)
        return;
    if (m_eof)
        throw DbError(QStringLiteral("There is no current row."));
    if (m_deleted)
        throw DbError(QStringLiteral("The current row has been deleted."));
}

const QString& Recordset::requireTable() const {
    if (m_query.writableTable().isEmpty())
        throw DbError(QStringLiteral("The result cannot be changed: it is not read from a single table."));
    return m_query.writableTable();
}

Value Recordset::collect(const QString& column) const {
    requireRow();
    const int i = columnIndex(column);
    // A pending write is returned before the stored value; an unwritten column of a new row reads
    // as empty.
    const auto pending = m_pending.constFind(i);
    if (pending != m_pending.constEnd())
        return pending.value();
    return m_adding ? Value() : cell(i);
}

void Recordset::putCollect(const QString& column, const Value& value) {
    requireRow();
    requireTable();
    // A second write to the same column replaces the first.
    m_pending.insert(columnIndex(column), value);
}

void Recordset::addNew() {
    if (!isOpen())
        throw DbError(QStringLiteral("The recordset is closed."));
    requireTable();
    m_pending.clear();
    m_adding = true;
}

void Recordset::update() {
    requireRow();
    const QString& table = requireTable();
    AuditLog& audit = m_db.auditLog();
    // The row as stored before this write, for the trail.
    const Row before = audit.recording() && !m_adding ? storedRow() : Row();
    QList<Value>& values = m_writtenValues;
    values.clear(); // keeps its memory for the next row
    const QStringList& cols = columns();
    // Columns in result order (the pending values are kept in it): the statement text is
    // then the same for every row. The names of the last row written are used again.
    bool sameColumns = m_writtenColumns.size() == m_pending.size();
    qsizetype k = 0;
    for (auto it = m_pending.cbegin(); sameColumns && it != m_pending.cend(); ++it, ++k)
        sameColumns = m_writtenColumns.at(k) == it.key();
    if (!sameColumns) {
        m_writtenColumns.clear();
        m_writtenNames.clear();
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            m_writtenColumns.append(it.key());
            m_writtenNames.append(cols.at(it.key()));
        }
    }
    const QStringList& names = m_writtenNames;
    // The values are moved out; the catch below puts them back if storing fails.
    m_pending.moveValuesTo(values);
    try {
        if (m_adding)
            m_rowKey = m_db.insert(table, names, values);
        else
            m_db.updateRow(table, m_rowKey, names, values);
    } catch (...) {
        m_pending.takeValuesBack(values); // nothing was stored: the row still holds what was written
        throw;
    }
    if (m_adding) {
        // After an insert, the new row's unwritten columns read as empty.
        m_row.fill(Value(), cols.size()); // keeps the memory of the row before
        m_adding = false;
        m_eof = false;
    } else if (m_row.isEmpty()) {
        m_row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            m_row.append(m_cursor->value(i));
    }
    // The stored values become the row's, in the same order as written.
    k = 0;
    // The values are in the pending key order, the same order in which they were written.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_row[it.key()] = std::move(values[k++]);
    m_pending.clear();
    // Taken after the write, so the trail gets the row with its new values.
    if (audit.recording())
        audit.record(m_db, table, before, storedRow());
}

Row Recordset::storedRow() const {
    Row result;
    const QStringList& cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        result.set(cols.at(i), cell(i));
    return result;
}

void Recordset::put(const Row& row) {
    requireRow();
    requireTable();
    for (const auto& [column, value] : row) {
        const int i = indexOf(column);
        if (i >= 0)
            m_pending.insert(i, value);
    }
}

Row Recordset::row() const {
    requireRow();
    Row result;
    const QStringList& cols = columns();
    for (const QString& column : cols)
        result.set(column, collect(column));
    return result;
}

int Recordset::indexOf(const QString& column) const {
    return resolve(column);
}

Value Recordset::value(int index) const {
    requireRow();
    return m_adding ? Value() : cell(index);
}

void Recordset::deleteCurrent() {
    requireRow();
    const QString& table = requireTable();
    if (m_adding) { // nothing stored yet: just drop the new row
        m_adding = false;
        m_pending.clear();
        return;
    }
    AuditLog& audit = m_db.auditLog();
    // Read before deleting, since afterwards requireRow() throws for this row.
    if (audit.recording())
        audit.record(m_db, table, row(), {});
    m_db.deleteRow(table, m_rowKey);
    // Further reads and writes throw until the next fetch.
    m_deleted = true;
}

qint64 countRows(Connection& db, const Query& query) {
    // The count query gives one row with one column.
    return Recordset(db, query.counted()).value(0).toInteger();
}

qint64 deleteRows(Connection& db, const Query& query) {
    AuditLog& audit = db.auditLog();
    if (audit.recording())
        for (Recordset rs(db, query); !rs.eof(); rs.moveNext())
            audit.record(db, query.writableTable(), rs.row(), {});
    return db.execute(query.deleteStatement());
}

} // namespace zorv
