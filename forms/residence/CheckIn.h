#pragma once

#include "data/Row.h"

namespace zorv {

class Connection;

// The rules and writes of a check-in, for the check-in form and whatever else checks
// students in. Run inside an action: a refusal throws Refusal before anything is
// written; otherwise the student becomes the resident of the bed, the room counts one
// more resident and, when it was empty, is flagged as occupied.
void checkIn(Connection& db, const Row& resident);

} // namespace zorv
