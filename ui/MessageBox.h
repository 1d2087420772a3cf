#pragma once

#include "register/Refusal.h"

#include <QString>

namespace zorv {

// Flags and answers of the application message box, with their classic values.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The object name of every box shown by AfxMessageBox, for tests.
inline constexpr char16_t MessageBoxObjectName[] = u"ZorvMessageBox";

// Shows a modal box captioned "ZORV" over the active window and returns the answer.
// OK and OK/Cancel boxes that name no icon get the exclamation icon, Yes/No boxes the
// question icon. Escape or closing answers OK in an OK box and Cancel in an OK/Cancel
// box; a Yes/No box can only be answered with one of its buttons.
int AfxMessageBox(const QString& text, unsigned flags = MB_OK);

// The boxes the program shows, by what they say to the user.
enum class Box {
    Refuse,      // OK, question icon: the input cannot be taken as it is
    Warn,        // OK, exclamation icon
    RefuseYesNo, // a refusal in a Yes/No box; either answer only closes it
    Inform,      // OK, information icon: something was done
};
void showBox(Box box, const QString& text);
// The box a refusal of the register's rules shows in.
constexpr Box boxFor(RefusalKind kind) {
    switch (kind) {
    case RefusalKind::Warning:
        return Box::Warn;
    case RefusalKind::Question:
        return Box::RefuseYesNo;
    case RefusalKind::Refusal:
        break;
    }
    return Box::Refuse;
}
inline void refuse(const QString& text) {
    showBox(Box::Refuse, text);
}
inline void warn(const QString& text) {
    showBox(Box::Warn, text);
}
inline void inform(const QString& text) {
    showBox(Box::Inform, text);
}
// Yes/No with the question icon; true for Yes.
bool askYesNo(const QString& text);
// Yes/No with the exclamation icon, for what cannot be undone; true for Yes.
bool askYesNoWarning(const QString& text);
// OK/Cancel with the question icon; true for OK.
bool askOkCancel(const QString& text);
// OK/Cancel in a box that stays above every window, with the exclamation icon; true for OK.
bool askOkCancelUrgent(const QString& text);

} // namespace zorv
