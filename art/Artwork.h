#pragma once

#include <QImage>
#include <QSize>

// The program's own pictures, drawn with QPainter in one consistent style. Widget-free,
// so that the build-time tool can draw the start-up picture with the same code.
// Text needs a QGuiApplication (fonts).
namespace zorv::art {

inline constexpr int NavIconCount = 22;
inline constexpr int ToolbarButtonCount = 4;
inline constexpr QSize ToolbarImageSize{78, 50};
inline constexpr QSize BackgroundSize{867, 702};
// The icon that also stands for the program (login form, window icon).
inline constexpr int EmblemIcon = 15;

// Navigation icon `index` (0..NavIconCount-1), square, `side` pixels.
QImage navIcon(int index, int side);
// Toolbar picture of button `index` (0..ToolbarButtonCount-1), ToolbarImageSize.
QImage toolbarPicture(int index);
// The view's background tile; it repeats seamlessly.
QImage background();
// The banner across the top of the login form.
QImage loginBanner(QSize size);
// The picture shown while the program starts (shipped as bgl.jpg).
QImage startupPicture();

} // namespace zorv::art
