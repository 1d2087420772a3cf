#pragma once

#include "data/Value.h"

#include <QStringList>

namespace zorv {

// One running select of an engine: steps forward through its rows.
class Cursor {
public:
    virtual ~Cursor() = default;
    // The result's column names, in the order of the result.
    virtual const QStringList& columns() const = 0;
    // The index of the first column with that name, or -1.
    virtual int columnIndex(const QString& name) const = 0;
    // Steps to the next row; false once there is none. Throws DbError.
    virtual bool next() = 0;
    virtual Value value(int column) const = 0;
    // The engine's identity of the current row, for writing it back; null when the
    // query is not on a single table.
    virtual Value rowKey() const = 0;
};

} // namespace zorv
