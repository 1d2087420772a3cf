#pragma once

// The rows the residence suites start from now live with the register's rows of the
// shared support.
#include "tests/support/RegisterRows.h"

namespace formtest {
using zorv::test::addResident;
} // namespace formtest
