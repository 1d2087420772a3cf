#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

// The fee forms are laid out by the positions of their dialog templates, in dialog
// units of the templates' 8-point font.
namespace zorv::fees {

inline QRect dlu(int x, int y, int w, int h) {
    auto px = [](int units, double scale) { return int(std::lround(units * scale)); };
    return {px(x, 1.5), px(y, 1.625), px(w, 1.5), px(h, 1.625)};
}

template <class W> W* at(W* widget, const QRect& rect) {
    widget->setGeometry(rect);
    return widget;
}

} // namespace zorv::fees
