/*
 * Keeps pixmaps at one fixed size, scaling others on insertion, and serves them by index; Image
 * throws on a bad index, while Draw skips it.
 */
#include "ui/navbar/CNavImageList.h"

#include <QPainter>

#include <stdexcept>

namespace zorv {

int CNavImageList::Add(const QPixmap& pixmap) {
    if (pixmap.size() == m_size)
        m_images.push_back(pixmap);
    else
        m_images.push_back(pixmap.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Each image is appended, so its index is Count() - 1.
    return Count() - 1;
}

int CNavImageList::Add(const QIcon& icon) {
    return Add(icon.pixmap(m_size));
}

const QPixmap& CNavImageList::Image(int index) const {
    if (!IsValid(index))
        throw std::out_of_range("image index");
    return m_images[static_cast<size_t>(index)];
}

void CNavImageList::Draw(QPainter& painter, int index, QPoint at) const {
    if (IsValid(index))
        painter.drawPixmap(at, m_images[static_cast<size_t>(index)]);
}

} // namespace zorv
