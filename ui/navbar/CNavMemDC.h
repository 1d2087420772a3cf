#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <optional>

namespace zorv {

// Off-screen drawing: paint into a pixmap the size of `rect` in the target's coordinates;
// the result is copied to the target at `rect` when this object goes away.
class CNavMemDC {
public:
    CNavMemDC(QPainter& target, const QRect& rect, std::optional<QColor> fill = std::nullopt);
    ~CNavMemDC();
    CNavMemDC(const CNavMemDC&) = delete;
    CNavMemDC& operator=(const CNavMemDC&) = delete;

    QPainter& painter() { return m_painter; }
    const QRect& rect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect;
    QPixmap m_pixmap;
    QPainter m_painter;
};

} // namespace zorv
