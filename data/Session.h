#pragma once

#include "data/Accounts.h"

#include <optional>

namespace zorv {

// Who is logged in for this run; nobody while no account exists.
class Session {
public:
    static const std::optional<Accounts::Account>& user();
    static void logIn(const Accounts::Account& account);
    static void logOut();
    static bool isAdministrator();
};

} // namespace zorv
