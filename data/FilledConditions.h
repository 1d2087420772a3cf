#pragma once

#include "data/Query.h"
#include "data/Row.h"

#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <ranges>

namespace zorv {

// The optional pieces of a filtered query, from the fields a form read into a row:
// column=? with the text for every filled text cell (numbers are the form's own test).
// Pieces follow the row's order, which is the form's field order.
Query& whereFilled(Query& query, const Row& row);
// The piece of one named column, when the row holds a filled text there.
Query& whereFilledColumn(Query& query, const Row& row, QStringView column);

// The same for the named columns only, in the order named (when the statement's order
// differs from the order the fields are shown in). Any sequence of column names.
template <std::ranges::input_range Columns> Query& whereFilled(Query& query, const Row& row, const Columns& columns) {
    for (const auto& column : columns)
        whereFilledColumn(query, row, QStringView(column));
    return query;
}
inline Query& whereFilled(Query& query, const Row& row, std::initializer_list<QStringView> columns) {
    return whereFilled<std::initializer_list<QStringView>>(query, row, columns);
}

// Whether one of the named columns holds a non-empty text in the row.
template <std::ranges::input_range Columns> bool anyFilled(const Row& row, const Columns& columns) {
    return std::ranges::any_of(columns,
                               [&](const auto& column) { return !row.text(QStringView(column).toString()).isEmpty(); });
}
inline bool anyFilled(const Row& row, std::initializer_list<QStringView> columns) {
    return anyFilled<std::initializer_list<QStringView>>(row, columns);
}

} // namespace zorv
