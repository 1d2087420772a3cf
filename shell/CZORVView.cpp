#include "shell/CZORVView.h"

#include "art/Artwork.h"

#include <QPaintEvent>
#include <QPainter>

namespace zorv {

CZORVView::CZORVView(QWidget* parent) : QWidget(parent), m_tile(QPixmap::fromImage(zorv::art::background())) {
    setObjectName(QStringLiteral("CZORVView"));
    // The tile covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CZORVView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Tiled from the view's origin, whatever part is repainted.
    painter.drawTiledPixmap(event->rect(), m_tile, event->rect().topLeft());
}

} // namespace zorv
