#pragma once

#include "data/Row.h"

namespace zorv {

class Connection;

// The rules and writes of a move to another bed. `move` holds 学号, 姓名, 调换日期 and
// the target 现栋号, 现房间号, 现床位号. Run inside an action: a refusal throws Refusal
// before anything is written; otherwise the target room counts one more resident, the
// move is kept in ExchangeRoom, the resident's row names the new bed and the transfer
// date, and the former room counts one fewer.
void transfer(Connection& db, const Row& move);

} // namespace zorv
