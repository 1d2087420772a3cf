#pragma once

#include "ui/MessageBox.h"

#include <QString>

#include <initializer_list>

namespace zorv {

// One test of an action's input that a field table cannot state, in the form's order.
struct Check {
    bool failed;
    QString message;
    Box box = Box::Refuse;
};

// Shows the message of the first failed check and returns false; true when all pass.
// Later checks are not reported, so the order of the list is the order of the messages.
inline bool passChecks(std::initializer_list<Check> checks) {
    for (const Check& check : checks) {
        if (check.failed) {
            showBox(check.box, check.message);
            return false;
        }
    }
    return true;
}

} // namespace zorv
