#include "ui/ListPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

constexpr int SampleRows = 2000;   // rows measured for the natural widths
constexpr qreal CellPadding = 0.6; // of the font height, both sides together

} // namespace

struct ListPrinter::Metrics {
    qreal width;
    qreal height;
    qreal titleHeight;
    qreal rowHeight;
    qreal footHeight;
    int rowsPerPage;
};

ListPrinter::ListPrinter(const ListTable& table, const QFont& font, QDate date)
    : m_table(table), m_body(font), m_bold(font), m_title(font), m_date(date) {
    m_body.setPointSizeF(9);
    m_bold.setPointSizeF(9);
    m_bold.setBold(true);
    m_title.setPointSizeF(14);
    m_title.setBold(true);
}

ListPrinter::Metrics ListPrinter::metrics(QPrinter& printer) const {
    const QFontMetricsF body(m_body, &printer);
    const QFontMetricsF title(m_title, &printer);
    Metrics m{};
    m.width = printer.width();
    m.height = printer.height();
    m.titleHeight = title.height() * 1.4 + body.height() * 1.6;
    m.rowHeight = body.height() * 1.5;
    m.footHeight = body.height() * 2;
    m.rowsPerPage = std::max(1, int((m.height - m.titleHeight - m.rowHeight - m.footHeight) / m.rowHeight));
    return m;
}

QList<qreal> ListPrinter::naturalWidths(QPrinter& printer) const {
    const QFontMetricsF body(m_body, &printer);
    const QFontMetricsF bold(m_bold, &printer);
    const qreal padding = body.height() * CellPadding;
    QList<qreal> widths;
    const int step = std::max(1, m_table.rowCount / SampleRows);
    for (int column = 0; column < m_table.headers.size(); ++column) {
        qreal width = bold.horizontalAdvance(listexport::plainHeader(m_table.headers.at(column)));
        for (int row = 0; row < m_table.rowCount; row += step)
            width = std::max(width, body.horizontalAdvance(m_table.cell(row, column)));
        widths.append(width + padding);
    }
    return widths;
}

QPageLayout::Orientation ListPrinter::preferredOrientation(QPrinter& printer) const {
    const QList<qreal> widths = naturalWidths(printer);
    const qreal needed = std::accumulate(widths.begin(), widths.end(), 0.0);
    QPageLayout portrait = printer.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    const qreal available = portrait.paintRectPixels(printer.resolution()).width();
    return needed > available ? QPageLayout::Landscape : QPageLayout::Portrait;
}

int ListPrinter::rowsPerPage(QPrinter& printer) const {
    return metrics(printer).rowsPerPage;
}

int ListPrinter::print(QPrinter& printer, const ListProgress& progress) const {
    const Metrics m = metrics(printer);
    QList<qreal> widths = naturalWidths(printer);
    const qreal natural = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (natural > 0)
        for (qreal& width : widths)
            width *= m.width / natural; // fills the page; shrinks when too wide
    const int pages = std::max(1, (m_table.rowCount + m.rowsPerPage - 1) / m.rowsPerPage);

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QFontMetricsF body(m_body, &printer);
    const qreal pad = body.height() * CellPadding / 2;
    const QString title = m_table.caption;
    const QString date = u"打印日期："_s + m_date.toString(u"yyyy-MM-dd"_s);
    QPen grid(Qt::black);
    grid.setWidthF(std::max<qreal>(1.0, printer.resolution() / 150.0));

    // Texts are measured once and drawn at a point: laying out a rectangle per cell
    // would cost most of a long list's time.
    const auto drawRow = [&](qreal y, auto&& textOf, bool header) {
        const QFontMetricsF fm(painter.font(), &printer);
        const qreal baseline = y + (m.rowHeight - fm.height()) / 2 + fm.ascent();
        if (header)
            painter.fillRect(QRectF(0, y, m.width, m.rowHeight), QColor(230, 230, 230));
        qreal x = 0;
        for (int column = 0; column < widths.size(); ++column) {
            const qreal room = widths.at(column) - 2 * pad;
            QString text = textOf(column);
            qreal width = fm.horizontalAdvance(text);
            if (width > room) {
                text = fm.elidedText(text, Qt::ElideRight, room);
                width = fm.horizontalAdvance(text);
            }
            painter.drawText(QPointF(x + (widths.at(column) - width) / 2, baseline), text);
            x += widths.at(column);
        }
    };
    // The grid of a page: one line per row and column.
    const auto drawGrid = [&](int rows) {
        const qreal bottom = m.titleHeight + (rows + 1) * m.rowHeight;
        for (int line = 0; line <= rows + 1; ++line) {
            const qreal y = m.titleHeight + line * m.rowHeight;
            painter.drawLine(QLineF(0, y, m.width, y));
        }
        qreal x = 0;
        painter.drawLine(QLineF(0, m.titleHeight, 0, bottom));
        for (const qreal width : std::as_const(widths)) {
            x += width;
            painter.drawLine(QLineF(x, m.titleHeight, x, bottom));
        }
    };

    for (int page = 0; page < pages; ++page) {
        const int first = page * m.rowsPerPage;
        if (progress && !progress(first)) {
            printer.abort();
            return 0;
        }
        if (page > 0)
            printer.newPage();
        painter.setPen(Qt::black);
        painter.setFont(m_title);
        const QFontMetricsF titleMetrics(m_title, &printer);
        painter.drawText(QRectF(0, 0, m.width, titleMetrics.height() * 1.4), Qt::AlignCenter, title);
        painter.setFont(m_body);
        painter.drawText(QRectF(0, titleMetrics.height() * 1.4, m.width, body.height() * 1.4),
                         Qt::AlignRight | Qt::AlignVCenter, date);

        qreal y = m.titleHeight;
        painter.setFont(m_bold);
        drawRow(
            y, [&](int column) { return listexport::plainHeader(m_table.headers.at(column)); }, true);
        painter.setFont(m_body);
        const int last = std::min(m_table.rowCount, first + m.rowsPerPage);
        for (int row = first; row < last; ++row) {
            y += m.rowHeight;
            drawRow(
                y, [&](int column) { return m_table.cell(row, column); }, false);
        }
        painter.setPen(grid);
        drawGrid(last - first);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, m.height - m.footHeight, m.width, m.footHeight), Qt::AlignCenter,
                         u"第 %1 页，共 %2 页"_s.arg(page + 1).arg(pages));
    }
    painter.end();
    return pages;
}

} // namespace zorv
