#pragma once

#include "data/Accounts.h"

#include <QString>

namespace zorv {

// What the account forms say when an account change is refused.
QString accountRefusalText(Accounts::Problem problem);

} // namespace zorv
