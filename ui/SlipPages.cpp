/*
 * Prints slips in a grid of equal cells, across by down to a page. layOut measures the printer's
 * printable area and counts the pages, so it must run before paintPage, which uses that area.
 * paintPage picks the page's run of slips, places each in its cell and hands it to paintSlip.
 * paintSlip frames the slip, then sizes one row height and font so that the heading, title, ruled
 * lines and foot fill the cell's height.
 */
#include "ui/SlipPages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace zorv {

namespace {
constexpr qreal Gap = 0.04;       // between cells and inside the frame, of the cell's smaller side
constexpr qreal LabelShare = 0.4; // of the table's width
} // namespace

SlipPages::SlipPages(QList<Slip> slips, int across, int down, const QFont& font)
    : m_slips(std::move(slips)), m_across(std::max(1, across)), m_down(std::max(1, down)), m_font(font) {}

int SlipPages::layOut(QPrinter& printer) {
    m_area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    // The page count is rounded up, and an empty list still gives one blank page. For example, 7
    // slips at 2 by 2 give (7 + 3) / 4 = 2 pages.
    m_pages = std::max<int>(1, int((m_slips.size() + perPage() - 1) / perPage()));
    return m_pages;
}

void SlipPages::paintPage(QPainter& painter, int page) const {
    const QSizeF cell(m_area.width() / m_across, m_area.height() / m_down);
    const int first = page * perPage();
    const int last = std::min<int>(int(m_slips.size()), first + perPage());
    for (int i = first; i < last; ++i) {
        const int at = i - first;
        // Slots fill row by row. With 2 across, slot 3 is in column 1 of row 1.
        const QRectF place(QPointF((at % m_across) * cell.width(), (at / m_across) * cell.height()), cell);
        const qreal gap = std::min(cell.width(), cell.height()) * Gap;
        // Each side loses half a gap, so neighbouring frames sit a whole gap apart and outer
        // frames half a gap from the area's edge.
        paintSlip(painter, m_slips.at(i), place.adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2));
    }
}

void SlipPages::paintSlip(QPainter& painter, const Slip& slip, const QRectF& cell) const {
    QPaintDevice* const device = painter.device();
    const qreal inner = std::min(cell.width(), cell.height()) * Gap;
    const QRectF box = cell.adjusted(inner, inner, -inner, -inner);
    // Rows: heading, title, the lines, the foot; the font fits them in the cell's height.
    const qreal rows = 1.6 + 1.8 + slip.lines.size() + 1.4;
    QFont body(m_font, device);
    body.setPointSizeF(10);
    const qreal natural = QFontMetricsF(body, device).height() * 1.7;
    const qreal rowHeight = std::min(natural, box.height() / rows);
    // The font shrinks in step with the row, but never below 5 points. If the natural row is 40
    // pixels and the fitted row is 30.6, the body text is set at about 7.65 points.
    body.setPointSizeF(std::max<qreal>(5, 10 * rowHeight / natural));
    QFont heading(body);
    heading.setPointSizeF(body.pointSizeF() * 1.2);
    QFont title(body);
    title.setPointSizeF(body.pointSizeF() * 1.5);
    title.setBold(true);

    QPen pen(Qt::black);
    // At least one pixel thick, and thicker on dense printers: 600 dpi gives a 4-pixel pen.
    pen.setWidthF(std::max<qreal>(1.0, device->logicalDpiY() / 150.0));
    painter.setPen(pen);
    painter.drawRect(cell);

    qreal y = box.top();
    painter.setFont(heading);
    painter.drawText(QRectF(box.left(), y, box.width(), rowHeight * 1.6), Qt::AlignCenter, slip.heading);
    y += rowHeight * 1.6;
    painter.setFont(title);
    painter.drawText(QRectF(box.left(), y, box.width(), rowHeight * 1.8), Qt::AlignCenter, slip.title);
    y += rowHeight * 1.8;

    painter.setFont(body);
    const qreal labelWidth = box.width() * LabelShare;
    const qreal pad = rowHeight * 0.3;
    const qreal top = y;
    for (const auto& [label, value] : slip.lines) {
        painter.drawText(QRectF(box.left() + pad, y, labelWidth - 2 * pad, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         label);
        painter.drawText(QRectF(box.left() + labelWidth + pad, y, box.width() - labelWidth - 2 * pad, rowHeight),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, value);
        y += rowHeight;
        painter.drawLine(QLineF(box.left(), y, box.right(), y));
    }
    // The outer rule and the divider between labels and values are drawn only when there are
    // lines. The foot then follows straight under the title.
    if (!slip.lines.isEmpty()) {
        painter.drawRect(QRectF(box.left(), top, box.width(), y - top));
        painter.drawLine(QLineF(box.left() + labelWidth, top, box.left() + labelWidth, y));
    }
    painter.drawText(QRectF(box.left(), y, box.width(), rowHeight * 1.4), Qt::AlignVCenter | Qt::AlignRight, slip.foot);
}

} // namespace zorv
