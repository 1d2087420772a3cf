/*
 * Keeps the logged-in account in one function-local static that every Session method reads or
 * replaces; it starts empty.
 */
#include "data/Session.h"

namespace zorv {

namespace {
std::optional<Accounts::Account>& current() {
    static std::optional<Accounts::Account> user;
    return user;
}
} // namespace

const std::optional<Accounts::Account>& Session::user() {
    return current();
}

void Session::logIn(const Accounts::Account& account) {
    current() = account;
}

void Session::logOut() {
    current().reset();
}

// False while nobody is logged in.
bool Session::isAdministrator() {
    return current() && current()->role == Accounts::Role::Administrator;
}

} // namespace zorv
