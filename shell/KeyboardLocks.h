#pragma once

#include <optional>

namespace zorv {

// The state of the keyboard's lock keys; none where the platform cannot tell.
struct KeyboardLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

std::optional<KeyboardLocks> readKeyboardLocks();

} // namespace zorv
