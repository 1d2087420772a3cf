#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

// The layout kit's unit: dialog units of the dialog templates' 8-point font. Forms placed
// by their templates' positions use dlu() and at(); FieldGrid keeps its gaps in the same
// units.
namespace zorv::layout {

// Pixels of a horizontal and of a vertical distance in dialog units.
inline int across(int units) {
    return int(std::lround(units * 1.5));
}
inline int down(int units) {
    return int(std::lround(units * 1.625));
}

// A template's rectangle, in pixels.
inline QRect dlu(int x, int y, int w, int h) {
    return {across(x), down(y), across(w), down(h)};
}

// Places the widget at the rectangle; returns it.
template <class W> W* at(W* widget, const QRect& rect) {
    widget->setGeometry(rect);
    return widget;
}

} // namespace zorv::layout
