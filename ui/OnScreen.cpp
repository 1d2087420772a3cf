#include "ui/OnScreen.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zorv {

QPoint placedWithin(const QRect& frame, const QRect& available) {
    // The far edge first, then the near one, so that the title bar stays reachable.
    const int x = std::max(std::min(frame.x(), available.right() - frame.width() + 1), available.x());
    const int y = std::max(std::min(frame.y(), available.bottom() - frame.height() + 1), available.y());
    return {x, y};
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QPoint at = placedWithin(frame, screen->availableGeometry());
    if (at != frame.topLeft())
        window.move(at); // move() places the frame, like frameGeometry() reports it
}

} // namespace zorv
