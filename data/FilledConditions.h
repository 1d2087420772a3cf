#pragma once

#include "data/Query.h"
#include "data/Row.h"

#include <initializer_list>

namespace zorv {

// The optional pieces of a filtered query, from the fields a form read into a row:
// column=? with the text for every filled text cell (numbers are the form's own test).
// Pieces follow the row's order, which is the form's field order.
Query& whereFilled(Query& query, const Row& row);
// The same for the named columns only, in the order named (when the statement's order
// differs from the order the fields are shown in).
Query& whereFilled(Query& query, const Row& row, std::initializer_list<QStringView> columns);

} // namespace zorv
