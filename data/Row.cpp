/*
 * Holds cells in an ordered list searched linearly. set replaces the first matching column in
 * place or appends, so the order follows first insertion; value yields null when the column is
 * absent.
 */
#include "data/Row.h"

namespace zorv {

const Value* Row::find(const QString& column) const {
    for (const auto& [name, value] : m_cells)
        if (name == column)
            return &value;
    return nullptr;
}

void Row::set(const QString& column, const Value& value) {
    for (auto& [name, current] : m_cells) {
        if (name == column) {
            current = value;
            return;
        }
    }
    m_cells.append({column, value});
}

Value Row::value(const QString& column) const {
    const Value* found = find(column);
    return found ? *found : Value();
}

} // namespace zorv
