#pragma once

#include <QList>
#include <QString>

namespace zorv {

class Connection;

// Copies every row of the twelve tables from one register to another (file to server
// or back) in one transaction on the target, then compares the row counts table by
// table; any difference, or a target that already holds rows, undoes the whole copy.
// Returns "Table: n rows" for each table. Throws DbError with the reason.
QStringList copyRegister(Connection& from, Connection& to);

} // namespace zorv
