/*
 * Double-buffers drawing: the constructor opens a painter on a pixmap covering the target area,
 * and the destructor ends that painter and copies the pixmap onto the target.
 */
#include "ui/navbar/CNavMemDC.h"

#include <QPaintDevice>

namespace zorv {

namespace {

// An empty rect falls back to the clip bounds, then to the whole device.
QRect targetArea(const QPainter& target, const QRect& rect) {
    if (!rect.isEmpty())
        return rect;
    if (target.hasClipping())
        return target.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

} // namespace

CNavMemDC::CNavMemDC(QPainter& target, const QRect& rect, std::optional<QColor> fill)
    : m_target(target), m_rect(targetArea(target, rect)) {
    const qreal ratio = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    // At a device pixel ratio of 2, a 100x20 area gets a 200x40 pixmap.
    m_pixmap = QPixmap(m_rect.size() * ratio);
    m_pixmap.setDevicePixelRatio(ratio);
    if (fill)
        m_pixmap.fill(*fill);
    else
        m_pixmap.fill(Qt::transparent);
    // An empty area leaves the painter inactive, so the destructor copies nothing.
    if (m_rect.isEmpty())
        return;
    m_painter.begin(&m_pixmap);
    // Callers draw in the target's coordinates.
    m_painter.translate(-m_rect.topLeft());
    m_painter.setFont(target.font());
    m_painter.setPen(target.pen());
    m_painter.setBrush(target.brush());
}

CNavMemDC::~CNavMemDC() {
    if (!m_painter.isActive())
        return;
    m_painter.end();
    m_target.drawPixmap(m_rect.topLeft(), m_pixmap);
}

} // namespace zorv
