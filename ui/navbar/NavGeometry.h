#pragma once

#include <QRect>

namespace zorv::navgeom {

// Exclusive right and bottom edges, as the bar's geometry is reckoned.
inline int rightOf(const QRect& r) {
    return r.x() + r.width();
}
inline int bottomOf(const QRect& r) {
    return r.y() + r.height();
}

} // namespace zorv::navgeom
