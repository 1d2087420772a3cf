#pragma once

#include "register/Repairs.h"

// What the three repair forms share besides the register's repair records: the
// compensation drop-down items.
namespace zorv::repairs {

// In code-page order, as the sorted box lists them.
inline constexpr const char16_t* Compensation[] = {u"否", u"是"};

} // namespace zorv::repairs
