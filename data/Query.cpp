/*
 * Builds select and delete texts from a head, conditions joined with AND, and an order. The bound
 * values are kept in the same order as their '?' placeholders. Only table() sets m_table; that
 * makes a query writable and is what counted() and deleteStatement() require. statement() puts the
 * pieces together each time it is called.
 */
#include "data/Query.h"

namespace zorv {

Query Query::table(const QString& table) {
    Query q;
    q.m_head = QStringLiteral("select * from ") + table;
    q.m_table = table;
    return q;
}

Query Query::select(const QString& head) {
    Query q;
    q.m_head = head;
    return q;
}

Query& Query::where(const QString& column, const Value& value) {
    // The value is appended together with its placeholder, so the values stay in the order of the
    // '?' marks.
    m_conditions.append(column + QStringLiteral("=?"));
    m_params.append(value);
    return *this;
}

Query& Query::whereFilled(const QString& column, const QString& text) {
    // Empty text adds neither a condition nor a value.
    if (!text.isEmpty())
        where(column, Value(text));
    return *this;
}

Query& Query::whereIf(bool include, const QString& column, const Value& value) {
    if (include)
        where(column, value);
    return *this;
}

Query& Query::whereExpr(const QString& expression) {
    // No value is added, so the expression must hold no '?'.
    m_conditions.append(expression);
    return *this;
}

Query& Query::whereExpr(const QString& expression, const QList<Value>& values) {
    m_conditions.append(expression);
    m_params.append(values);
    return *this;
}

QString Query::whereClause() const {
    if (m_conditions.isEmpty())
        return QString();
    return QStringLiteral(" where ") + m_conditions.join(QStringLiteral(" AND "));
}

Query& Query::orderBy(const QString& columns) {
    // Asserted only on read-only queries.
    Q_ASSERT(m_table.isEmpty());
    m_order = QStringLiteral(" order by ") + columns;
    return *this;
}

Statement Query::statement() const {
    // Head "select * from T", conditions "a=?" and "b>1", order "x" give "select * from T where
    // a=? AND b>1 order by x".
    return {m_head + whereClause() + m_order, m_params};
}

Query Query::counted() const {
    Q_ASSERT(!m_table.isEmpty());
    Query count = *this;
    // The head is replaced while the conditions and values are kept; clearing the table makes the
    // count read-only.
    count.m_head = QStringLiteral("select count(*) from ") + m_table;
    count.m_table.clear();
    return count;
}

Statement Query::deleteStatement() const {
    Q_ASSERT(!m_table.isEmpty());
    // The order is not used here.
    return {QStringLiteral("delete from ") + m_table + whereClause(), m_params};
}

} // namespace zorv
