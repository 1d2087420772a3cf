#pragma once

#include "data/Row.h"

#include <optional>

namespace zorv {
class Connection;
class Recordset;
} // namespace zorv

// The fee standards both fee forms work on: the first row of FeeStd, whatever other
// rows the table may hold.
namespace zorv::fees {

// Opens the recordset on FeeStd; its current row is then the standards row, if any.
void openStandards(Recordset& standards);
// The standards row as stored; nothing when the table is empty.
std::optional<Row> readStandards(Connection& db);

} // namespace zorv::fees
