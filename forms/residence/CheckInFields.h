#pragma once

#include "ui/common/FieldSpec.h"

namespace zorv {

// The check-in form's field table: its columns, required messages and the fee rule, for
// whatever else checks students in from rows.
FieldTable checkInFields();

} // namespace zorv
