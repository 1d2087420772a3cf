#pragma once

#include "ui/common/MessageBox.h"

#include <QString>

namespace zorv {

// Thrown inside an action to refuse it: the action's writes are rolled back, then the
// box shows the text.
struct Refusal {
    QString text;
    Box box = Box::Refuse;
};

} // namespace zorv
