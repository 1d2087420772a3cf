#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

namespace zorv {

// A row as the forms handle it: column names with their values, in the order of the
// form's fields. A recordset writes it (put), a list shows it by column names.
class Row {
public:
    using Cell = std::pair<QString, Value>;

    Row() = default;
    Row(std::initializer_list<Cell> cells) : m_cells(cells) {}

    // Replaces the value of a column the row has, else appends the column.
    void set(const QString& column, const Value& value);
    bool has(const QString& column) const { return find(column) != nullptr; }
    // The value of a column; null when the row has no such column.
    Value value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toText(); }

    const QList<Cell>& cells() const { return m_cells; }
    auto begin() const { return m_cells.cbegin(); }
    auto end() const { return m_cells.cend(); }
    bool operator==(const Row& other) const = default;

private:
    const Value* find(const QString& column) const;

    QList<Cell> m_cells;
};

} // namespace zorv
