#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <vector>

class QPainter;
class QPoint;

namespace zorv {

// A list of same-sized images addressed by index, shared by the bar and its owner.
class CNavImageList {
public:
    explicit CNavImageList(QSize imageSize) : m_size(imageSize) {}

    QSize ImageSize() const { return m_size; }
    int Count() const { return static_cast<int>(m_images.size()); }

    // Adds the image scaled to the list's size; returns its index.
    int Add(const QPixmap& pixmap);
    int Add(const QIcon& icon);

    const QPixmap& Image(int index) const;
    bool IsValid(int index) const { return index >= 0 && index < Count(); }
    // Draws image `index` with its top-left corner at `at`; an invalid index draws nothing.
    void Draw(QPainter& painter, int index, QPoint at) const;

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};

} // namespace zorv
