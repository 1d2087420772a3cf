#pragma once

#include "data/Query.h"
#include "data/Row.h"

// What the register knows of a room, shared by every rule that touches one.
namespace zorv::rooms {

// The room's row of NumRoom, SetRoom or RoomClear, found by its unique index.
Query lookup(const QString& table, const QString& building, const QString& room);
// The NumRoom values that go with a room's fields: its residents and the vacancy the
// capacity leaves them.
Row counts(const Row& room, qint64 residents);

} // namespace zorv::rooms
