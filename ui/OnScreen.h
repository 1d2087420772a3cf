#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace zorv {

// Where a window's frame goes to be wholly on a screen: moved as little as it takes, and
// not at all when it already is; a frame larger than the screen keeps its top-left corner
// (title bar) on it.
QPoint placedWithin(const QRect& frame, const QRect& available);

// Moves a shown window just enough to be wholly on its screen's available area.
void keepOnScreen(QWidget& window);

} // namespace zorv
