#pragma once

#include "data/Row.h"
#include "ui/common/FieldSpec.h"

#include <optional>

namespace zorv {

// The required and rule checks of a field table run on a row, in table order, without
// widgets: the message of the first that fails, none when the row passes.
std::optional<QString> firstFailure(FieldTable table, const Row& row);

} // namespace zorv
