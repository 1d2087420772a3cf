#include "ui/ListPrinter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

constexpr int SampleRows = 2000;   // rows measured for the natural widths
constexpr qreal CellPadding = 0.6; // of the font height, both sides together

constexpr int MaxShaped = 5000; // texts kept shaped per column

} // namespace

struct ListPrinter::ShapedTexts {
    struct Text {
        QList<QGlyphRun> runs; // positioned from the start of the baseline
        qreal width = 0;
    };
    using Column = QHash<QString, Text>;
    QList<Column> header;
    QList<Column> body;
    class Plain;
    std::shared_ptr<const Plain> plainBody; // made with the first page painted
    std::shared_ptr<const Plain> plainBold;
};

namespace {

// The text laid out on one line, elided to the room; shaped again only when elided.
ListPrinter::ShapedTexts::Text layOut(const QString& text, const QFont& font, QPaintDevice* device, qreal room) {
    const auto lay = [&](const QString& t) {
        QTextLayout layout(t, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        line.setPosition(QPointF());
        layout.endLayout();
        // On the baseline: a fallback font's taller ascent must not lower the text.
        QList<QGlyphRun> runs = layout.glyphRuns();
        for (QGlyphRun& run : runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.ry() -= line.ascent();
            run.setPositions(positions);
        }
        return ListPrinter::ShapedTexts::Text{runs, line.naturalTextWidth()};
    };
    ListPrinter::ShapedTexts::Text shaped = lay(text);
    if (shaped.width > room)
        shaped = lay(QFontMetricsF(font, device).elidedText(text, Qt::ElideRight, room));
    return shaped;
}

// Plain text needing no shaping: printable ASCII, Han ideographs, CJK punctuation and
// full-width forms map one character to one glyph, each glyph at the advance of the one
// before.
bool mapsOneToOne(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7e) || (u >= 0x3000 && u <= 0x303f) || (u >= 0x3400 && u <= 0x4dbf) ||
           (u >= 0x4e00 && u <= 0x9fff) || (u >= 0xff01 && u <= 0xff5e);
}

} // namespace

// Most cells (numbers, dates, codes, names in Han characters) are such plain text: their
// glyphs and advances come straight from the font, or from the font the layout falls
// back to for Han characters, without a text layout each. Anything else (other scripts,
// a glyph neither font has, a text that must be elided) takes the layout.
class ListPrinter::ShapedTexts::Plain {
public:
    Plain(const QFont& font, QPaintDevice* device) : m_primary(QRawFont::fromFont(font)) {
        const ShapedTexts::Text han = layOut(u"汉"_s, font, device, 1e9);
        if (han.runs.size() == 1)
            m_fallback = han.runs.front().rawFont();
    }

    std::optional<ShapedTexts::Text> shape(const QString& text, qreal room) const {
        if (!m_primary.isValid() || text.isEmpty())
            return std::nullopt;
        ShapedTexts::Text shaped;
        qreal x = 0;
        const QRawFont* current = nullptr;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        const auto flush = [&] {
            if (current && !glyphs.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(*current);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                shaped.runs.append(run);
            }
            glyphs.clear();
            positions.clear();
        };
        for (const QChar c : text) {
            if (!mapsOneToOne(c))
                return std::nullopt;
            quint32 glyph = 0;
            const QRawFont* font = glyphOf(c, glyph);
            if (!font)
                return std::nullopt;
            if (font != current) {
                flush();
                current = font;
            }
            glyphs.append(glyph);
            positions.append(QPointF(x, 0));
            x += font->advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
            if (x > room)
                return std::nullopt; // elided by the layout
        }
        flush();
        shaped.width = x;
        return shaped;
    }

private:
    const QRawFont* glyphOf(QChar c, quint32& glyph) const {
        const QString one(c);
        for (const QRawFont* font : {&m_primary, &m_fallback}) {
            if (!font->isValid())
                continue;
            glyph = font->glyphIndexesForString(one).value(0);
            if (glyph != 0)
                return font;
        }
        return nullptr;
    }

    QRawFont m_primary;
    QRawFont m_fallback;
};

namespace {

// The glyphs of a page gathered by font and drawn with one call per font: a printer's
// engine pays for each text item it is given, and a page holds hundreds of cells.
class GlyphBatch {
public:
    void add(const QGlyphRun& run, QPointF origin) {
        Batch& batch = batchFor(run.rawFont());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        batch.indexes.append(indexes);
        for (const QPointF& position : positions)
            batch.positions.append(position + origin);
    }
    void draw(QPainter& painter) {
        for (Batch& batch : m_batches) {
            if (batch.indexes.isEmpty())
                continue;
            QGlyphRun run;
            run.setRawFont(batch.font);
            run.setGlyphIndexes(batch.indexes);
            run.setPositions(batch.positions);
            painter.drawGlyphRun(QPointF(), run);
            batch.indexes.clear();
            batch.positions.clear();
        }
    }

private:
    struct Batch {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    Batch& batchFor(const QRawFont& font) {
        for (Batch& batch : m_batches)
            if (batch.font == font)
                return batch;
        m_batches.append({font, {}, {}});
        return m_batches.back();
    }
    QList<Batch> m_batches;
};

} // namespace

ListPrinter::ListPrinter(const ListTable& table, const QFont& font, QDate date)
    : m_table(table), m_body(font), m_bold(font), m_title(font), m_date(date) {
    m_body.setPointSizeF(9);
    m_bold.setPointSizeF(9);
    m_bold.setBold(true);
    m_title.setPointSizeF(14);
    m_title.setBold(true);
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
    return layout(printer).rowsPerPage;
}

ListPrinter::Layout ListPrinter::layout(QPrinter& printer) const {
    const QFontMetricsF body(m_body, &printer);
    const QFontMetricsF title(m_title, &printer);
    Layout l;
    l.width = printer.width();
    l.height = printer.height();
    l.resolution = printer.resolution();
    l.titleHeight = title.height() * 1.4 + body.height() * 1.6;
    l.rowHeight = body.height() * 1.5;
    l.footHeight = body.height() * 2;
    l.rowsPerPage = std::max(1, int((l.height - l.titleHeight - l.rowHeight - l.footHeight) / l.rowHeight));
    l.pages = std::max(1, (m_table.rowCount + l.rowsPerPage - 1) / l.rowsPerPage);
    l.widths = naturalWidths(printer);
    const qreal natural = std::accumulate(l.widths.begin(), l.widths.end(), 0.0);
    if (natural > 0)
        for (qreal& width : l.widths)
            width *= l.width / natural; // fills the page; shrinks when too wide
    l.shaped = std::make_shared<ShapedTexts>();
    l.shaped->header.resize(l.widths.size());
    l.shaped->body.resize(l.widths.size());
    return l;
}

void ListPrinter::paintPage(QPainter& painter, const Layout& l, int page) const {
    QPaintDevice* const device = painter.device();
    const QFontMetricsF body(m_body, device);
    const QFontMetricsF titleMetrics(m_title, device);
    const qreal pad = body.height() * CellPadding / 2;
    QPen grid(Qt::black);
    grid.setWidthF(std::max<qreal>(1.0, l.resolution / 150.0));

    // A layout sizes its font for the screen unless the font is made for the device.
    const QFont bodyFont(m_body, device);
    const QFont boldFont(m_bold, device);
    // Each cell's text is shaped once, and its glyphs both centre and draw it; texts a
    // column repeats (sex, building, class) are shaped once for the whole print.
    GlyphBatch glyphs;
    if (!l.shaped->plainBody) {
        l.shaped->plainBody = std::make_shared<const ShapedTexts::Plain>(bodyFont, device);
        l.shaped->plainBold = std::make_shared<const ShapedTexts::Plain>(boldFont, device);
    }
    const auto drawRow = [&](qreal y, const QFont& font, const ShapedTexts::Plain& plain,
                             QList<ShapedTexts::Column>& shaped, auto&& textOf) {
        const QFontMetricsF fm(font, device);
        const qreal baseline = y + (l.rowHeight - fm.height()) / 2 + fm.ascent();
        qreal x = 0;
        for (int column = 0; column < l.widths.size(); ++column) {
            const QString text = textOf(column);
            ShapedTexts::Column& known = shaped[column];
            auto found = known.constFind(text);
            ShapedTexts::Text fresh;
            const ShapedTexts::Text* cell = nullptr;
            if (found != known.cend()) {
                cell = &*found;
            } else {
                const qreal room = l.widths.at(column) - 2 * pad;
                std::optional<ShapedTexts::Text> quick = plain.shape(text, room);
                fresh = quick ? std::move(*quick) : layOut(text, font, device, room);
                cell = known.size() < MaxShaped ? &*known.insert(text, std::move(fresh)) : &fresh;
            }
            const QPointF origin(x + (l.widths.at(column) - cell->width) / 2, baseline);
            for (const QGlyphRun& run : cell->runs)
                glyphs.add(run, origin);
            x += l.widths.at(column);
        }
    };

    const int first = page * l.rowsPerPage;
    painter.setPen(Qt::black);
    painter.setFont(m_title);
    painter.drawText(QRectF(0, 0, l.width, titleMetrics.height() * 1.4), Qt::AlignCenter, m_table.caption);
    painter.setFont(m_body);
    painter.drawText(QRectF(0, titleMetrics.height() * 1.4, l.width, body.height() * 1.4),
                     Qt::AlignRight | Qt::AlignVCenter, u"打印日期："_s + m_date.toString(u"yyyy-MM-dd"_s));

    qreal y = l.titleHeight;
    painter.fillRect(QRectF(0, y, l.width, l.rowHeight), QColor(230, 230, 230));
    drawRow(y, boldFont, *l.shaped->plainBold, l.shaped->header,
            [&](int column) { return listexport::plainHeader(m_table.headers.at(column)); });
    glyphs.draw(painter); // over the header's shading
    const int last = std::min(m_table.rowCount, first + l.rowsPerPage);
    for (int row = first; row < last; ++row) {
        y += l.rowHeight;
        drawRow(y, bodyFont, *l.shaped->plainBody, l.shaped->body, [&](int column) { return m_table.cell(row, column); });
    }
    glyphs.draw(painter);

    // The grid: one line per row and column.
    painter.setPen(grid);
    const int rows = last - first;
    const qreal bottom = l.titleHeight + (rows + 1) * l.rowHeight;
    for (int line = 0; line <= rows + 1; ++line) {
        const qreal lineY = l.titleHeight + line * l.rowHeight;
        painter.drawLine(QLineF(0, lineY, l.width, lineY));
    }
    qreal x = 0;
    painter.drawLine(QLineF(0, l.titleHeight, 0, bottom));
    for (const qreal width : l.widths) {
        x += width;
        painter.drawLine(QLineF(x, l.titleHeight, x, bottom));
    }

    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, l.height - l.footHeight, l.width, l.footHeight), Qt::AlignCenter,
                     u"第 %1 页，共 %2 页"_s.arg(page + 1).arg(l.pages));
}

int ListPrinter::print(QPrinter& printer, const ListProgress& progress) const {
    ListPages pages(*this);
    return printPages(printer, pages, [&](int page, int) {
        return !progress || progress(page * pages.layout().rowsPerPage);
    });
}

int ListPages::layOut(QPrinter& printer) {
    // Printing or saving from the preview onto the same paper at the same resolution
    // keeps the preview's layout and the texts it has shaped.
    const bool same = m_layout.shaped && m_layout.resolution == printer.resolution() &&
                      m_layout.width == printer.width() && m_layout.height == printer.height();
    if (!same)
        m_layout = m_list.layout(printer);
    return m_layout.pages;
}

void ListPages::paintPage(QPainter& painter, int page) const {
    m_list.paintPage(painter, m_layout, page);
}

} // namespace zorv
