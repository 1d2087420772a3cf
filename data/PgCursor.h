#pragma once

#include "data/Cursor.h"

#include <QHash>
#include <QList>

struct pg_result;

namespace zorv {

// The rows of one select, all received at once (other statements may run while it is
// open). Columns named PgConnection::HiddenKey are left out; with a writable query the
// first of them is the row key.
class PgCursor final : public Cursor {
public:
    PgCursor(pg_result* result, bool writable);
    ~PgCursor() override;
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    const QStringList& columns() const override { return m_names; }
    int columnIndex(const QString& name) const override { return m_index.value(name, -1); }
    bool next() override;
    Value value(int column) const override;
    Value rowKey() const override;

    static Value cell(const pg_result* result, int row, int column);

private:
    pg_result* m_result;
    int m_rows;
    int m_row = -1;
    int m_key = -1;
    QList<int> m_shown; // result column of each shown column
    QStringList m_names;
    QHash<QString, int> m_index;
};

} // namespace zorv
