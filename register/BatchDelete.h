#pragma once

#include "data/Query.h"
#include "data/Row.h"

namespace zorv {

class Connection;

// The batch delete of checked-out records. `match` holds the typed 学号, 姓名 and 年度;
// a value left empty matches any.
namespace checkout {

// The checked-out records that match.
Query checkedOutMatching(const Row& match);

// How many checked-out records match.
qint64 countCheckedOut(Connection& db, const Row& match);
// The question asked before removing that many records.
QString removalQuestion(qint64 count);
// Inside an action: deletes every match in one statement and returns how many went;
// refused, with nothing deleted, when none matches.
qint64 deleteCheckedOut(Connection& db, const Row& match);

} // namespace checkout
} // namespace zorv
