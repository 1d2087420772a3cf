#pragma once

#include "data/Row.h"
#include "ui/common/FieldSpec.h"

#include <optional>

namespace zorv {

// The required and rule checks of a field table run on a row, in table order, without
// widgets: the message of the first that fails, none when the row passes.
std::optional<QString> firstFailure(FieldTable table, const Row& row);

// For rows that come from elsewhere than the fields (a file): the first text longer than
// its field could hold, as "<column>不能超过<n>个字节！"; none when every text fits.
std::optional<QString> firstOverlong(FieldTable table, const Row& row);

} // namespace zorv
