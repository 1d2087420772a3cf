#pragma once

#include <QStringList>

namespace zorv {

class Connection;

// The register's own rules that `zorv-db check` reports: each room's counts against its
// residents and its capacity, residents of rooms that do not exist, no bed taken twice,
// each room's NumRoom, SetRoom and RoomClear rows, rent settled only for students who were
// residents. One line per breach, in that order;
// empty when the register keeps them all. Reads only.
QStringList registerBreaches(Connection& db);

} // namespace zorv
