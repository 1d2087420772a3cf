#pragma once

#include <QString>

namespace zorv {

// How strongly a refusal speaks: the form shows each kind in the box the program uses
// for it.
enum class RefusalKind {
    Refusal,  // the input cannot be taken as it is
    Warning,  // the register does not allow it now (a bed taken, a room full)
    Question, // a refusal the program words as a question; either answer only closes it
};

// Thrown inside an action to refuse it: the action's writes are rolled back, then the
// form shows the text.
struct Refusal {
    QString text;
    RefusalKind kind = RefusalKind::Refusal;
};

} // namespace zorv
