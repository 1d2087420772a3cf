/*
 * Wraps one libpq result, received whole, as a cursor over its rows. The constructor splits the
 * result's columns into the shown ones and the hidden key column. next() steps a row index, and
 * cell() turns each text value into a typed Value by the column's type OID. value() maps a shown
 * position to its result column; rowKey() reads the key column only when the cursor was built
 * writable. The cursor owns the result and clears it when destroyed.
 */
#include "data/PgCursor.h"

#include "data/PgConnection.h"

#include <libpq-fe.h>

namespace zorv {

namespace {
// Type OIDs of the server's built-in types.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;
} // namespace

PgCursor::PgCursor(pg_result* result, bool writable) : m_result(result), m_rows(PQntuples(result)) {
    const int n = PQnfields(result);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(PQfname(result, i));
        if (name == QLatin1StringView(PgConnection::HiddenKey)) {
            // Every hidden key column is left out of the shown ones, but only the first becomes
            // the row key, and only for a writable query.
            if (writable && m_key < 0)
                m_key = i;
            continue;
        }
        m_shown.append(i);
        m_names.append(name);
    }
    // The first of two equally named columns wins.
    for (int i = int(m_names.size()) - 1; i >= 0; --i)
        m_index.insert(m_names.at(i), i);
}

PgCursor::~PgCursor() {
    PQclear(m_result);
}

bool PgCursor::next() {
    // Stopping at m_rows keeps calls after the end from moving further. With 2 rows: -1 to 0 true,
    // 1 true, 2 false, then it stays at 2.
    if (m_row < m_rows)
        ++m_row;
    return m_row < m_rows;
}

Value PgCursor::cell(const pg_result* result, int row, int column) {
    if (PQgetisnull(result, row, column))
        return Value();
    const char* text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
        return Value(static_cast<qint64>(QByteArrayView(text, size).toLongLong()));
    case kFloat4:
    case kFloat8:
        return Value(QByteArrayView(text, size).toDouble());
    case kNumeric: { // sums and averages: whole numbers stay integers, as on the file engine
        const QByteArrayView v(text, size);
        bool whole = false;
        // "12" converts and gives the integer 12; "2.50" fails, so whole stays false and the
        // double 2.5 is returned.
        const qint64 n = v.toLongLong(&whole);
        return whole ? Value(n) : Value(v.toDouble());
    }
    case kBool:
        // A text-format boolean arrives as 't' or 'f', stored as 1 or 0.
        return Value(qint64{text[0] == 't' ? 1 : 0});
    // Any other type, such as text or dates, is kept as the server's text.
    default:
        return Value(QString::fromUtf8(text, size));
    }
}

Value PgCursor::value(int column) const {
    return cell(m_result, m_row, m_shown.at(column));
}

Value PgCursor::rowKey() const {
    return m_key >= 0 ? cell(m_result, m_row, m_key) : Value();
}

} // namespace zorv
