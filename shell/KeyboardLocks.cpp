/*
 * Reads the caps, num and scroll lock states from the X server's named keyboard indicators. It
 * gives none when the build lacks XKB, when there is no application, or when there is no X11
 * display.
 */
#include "shell/KeyboardLocks.h"

#include <QGuiApplication>

#ifdef ZORV_HAVE_XKB
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, Bool, ...) stay inside this file.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace zorv {

std::optional<KeyboardLocks> readKeyboardLocks() {
#ifdef ZORV_HAVE_XKB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    auto named = [display](const char* name) {
        Bool on = False;
        // The True argument only looks up an existing atom. An indicator name the server does not
        // know gives atom 0, which counts as off.
        const Atom atom = XInternAtom(display, name, True);
        return atom != 0 && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    return KeyboardLocks{named("Caps Lock"), named("Num Lock"), named("Scroll Lock")};
#else
    return std::nullopt;
#endif
}

} // namespace zorv
