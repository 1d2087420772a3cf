#pragma once

#include "register/Records.h"

// The violation record and the rule of registering one.
namespace zorv::violations {

inline constexpr const char16_t* Key[] = {u"学号", u"姓名", u"日期"};
// A student (number and name) has at most one violation per day.
inline constexpr RecordKind Kind{u"WeiJi", Key};

// Inside an action: stores the violation. Refused when no resident has its student
// number (the room typed may differ from the resident's), or when the student has one
// that day.
void registerViolation(Connection& db, const Row& violation);

} // namespace zorv::violations
