#pragma once

#include <functional>

namespace zorv {

class Connection;

// Runs work (which opens and ends its own transaction) and, when the engine drops it
// for a conflict with another desk (DbError::Kind::Conflict), runs it again from the
// start, with a short random pause that grows; from the fourth run on it runs alone
// (Connection::setExclusive). The last failure is rethrown. Work joined to a transaction already running is not
// repeated: only the outermost can be.
void runRetrying(Connection& db, const std::function<void()>& work, int attempts = 8);

} // namespace zorv
