#pragma once

#include "data/Connection.h"
#include "data/Schema.h"

#include <QStringList>

namespace zorv::rentlist {

// The rent settlements: one row per student and academic year.
inline const QString Table = QStringLiteral("RentList");

// The table as the copy and the check of the register see it.
const Schema::Table& table();
// Creates the table and its indexes (the student; the academic year) on a file of the
// layout before it; leaves what exists as it is.
QStringList tableStatements(Connection::Engine engine);

} // namespace zorv::rentlist
