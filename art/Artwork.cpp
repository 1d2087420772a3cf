/*
 * Draws the program's pictures with QPainter: navigation icons, toolbar pictures, a tiling
 * background, the login banner and the start-up picture. Icons are laid out in a 40x40 unit space.
 * drawIcon scales that space to the wanted side, paints a rounded gradient tile in the colour
 * familyOf picks, and then drawGlyph paints the white symbol for the index through GlyphPainter,
 * whose helpers share and change the painter's pen and brush. toolbarPicture reuses the tile at 32
 * pixels with its own glyphs and a caption. The background takes its motif positions from a
 * fixed-seed linear congruential generator, so its scatter is the same on every run.
 */
#include "art/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zorv::art {

namespace {

// Colours of the icon families; the bar behind them is RGB(90, 110, 165).
const QColor Rooms(38, 150, 140);
const QColor Residence(52, 108, 196);
const QColor Queries(120, 92, 196);
const QColor Statistics(222, 134, 44);
const QColor Records(160, 112, 74);
const QColor Fees(60, 150, 74);
const QColor Repairs(84, 110, 140);
const QColor Discipline(196, 68, 60);
const QColor Emblem(66, 84, 150);
const QColor Glyph(255, 255, 255);

// The size is set in pixels, not points, so text keeps its size relative to the pictures whatever
// the screen's DPI.
QFont uiFont(int pixelSize, bool bold = false) {
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A new QImage's pixels are not initialised, so the image is cleared to transparent before
// anything is drawn.
QImage transparentImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Glyphs are drawn in a 40x40 space with a white pen.
class GlyphPainter {
public:
    // Every glyph starts from a 3-wide round white pen and no brush; helpers that change the width
    // leave it changed for the calls after them.
    explicit GlyphPainter(QPainter& p) : m_p(p) { strokeWidth(3); }

    void strokeWidth(qreal width) {
        m_p.setPen(QPen(Glyph, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_p.setBrush(Qt::NoBrush);
    }
    // save/restore brings back the stroking pen and empty brush, so strokes that follow a fill are
    // not filled.
    void fill(const QPainterPath& path) {
        m_p.save();
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(Glyph);
        m_p.drawPath(path);
        m_p.restore();
    }
    QPainter& painter() { return m_p; }

    // The roof spans the full width s and meets the body at 0.45 s, and the door is a single
    // stroke from the bottom up to 0.7 s. Example: house(6, 6, 24) draws the roof from (6, 16.8)
    // through (18, 6) to (30, 16.8).
    void house(qreal x, qreal y, qreal s) {
        QPainterPath roof;
        roof.moveTo(x, y + s * 0.45);
        roof.lineTo(x + s / 2, y);
        roof.lineTo(x + s, y + s * 0.45);
        m_p.drawPath(roof);
        m_p.drawRect(QRectF(x + s * 0.15, y + s * 0.42, s * 0.7, s * 0.55));
        m_p.drawLine(QPointF(x + s * 0.5, y + s * 0.97), QPointF(x + s * 0.5, y + s * 0.7));
    }
    // A disc of radius 7.5 in the darkened family colour with a thin white ring; save/restore
    // leaves the glyph pen as it was.
    void badge(qreal cx, qreal cy, const QColor& colour) {
        m_p.save();
        m_p.setPen(QPen(Glyph, 1.5));
        m_p.setBrush(colour.darker(125));
        m_p.drawEllipse(QPointF(cx, cy), 7.5, 7.5);
        m_p.restore();
    }
    // The badge sits in the lower right corner at (30, 30); the pen is left 2.5 wide afterwards.
    void plusBadge(const QColor& colour) {
        badge(30, 30, colour);
        strokeWidth(2.5);
        m_p.drawLine(QPointF(26, 30), QPointF(34, 30));
        m_p.drawLine(QPointF(30, 26), QPointF(30, 34));
    }
    // A diagonal stroke with a dot just past its lower end as the pencil's tip.
    void pencilBadge(const QColor& colour) {
        badge(30, 30, colour);
        strokeWidth(2.5);
        m_p.drawLine(QPointF(26.5, 33.5), QPointF(33, 27));
        m_p.drawPoint(QPointF(26, 34));
    }
    // A translucent lens of radius r, then a handle that starts on the rim at 45 degrees (0.71 is
    // about cos 45) and runs 0.8 r further. For r = 6 it goes from about (cx + 4.3, cy + 4.3) to
    // (cx + 9.1, cy + 9.1). The pen ends at width 3 again.
    void magnifier(qreal cx, qreal cy, qreal r) {
        m_p.save();
        m_p.setBrush(QColor(255, 255, 255, 70));
        m_p.drawEllipse(QPointF(cx, cy), r, r);
        m_p.restore();
        const qreal d = r * 0.71;
        strokeWidth(4);
        m_p.drawLine(QPointF(cx + d, cy + d), QPointF(cx + d + r * 0.8, cy + d + r * 0.8));
        strokeWidth(3);
    }
    // Head (radius 0.2 s) and shoulders (a curve between bottom corners at plus and minus 0.38 s)
    // are built as one path and filled, not stroked.
    void person(qreal cx, qreal top, qreal s) {
        fill([&] {
            QPainterPath path;
            path.addEllipse(QPointF(cx, top + s * 0.22), s * 0.2, s * 0.2);
            path.moveTo(cx - s * 0.38, top + s);
            path.cubicTo(cx - s * 0.38, top + s * 0.5, cx + s * 0.38, top + s * 0.5, cx + s * 0.38, top + s);
            path.closeSubpath();
            return path;
        }());
    }
    // The frame is 13 by 25 with its top fixed at y = 8, so only its horizontal place varies; the
    // knob is filled near the right edge.
    void door(qreal x) {
        m_p.drawRect(QRectF(x, 8, 13, 25));
        fill([&] {
            QPainterPath knob;
            knob.addEllipse(QPointF(x + 10, 21), 1.6, 1.6);
            return knob;
        }());
    }
    // Two head strokes of length 6 go back from the tip at 0.6 radians on each side of the shaft,
    // so any direction works. For a rightward arrow the angle is 0 and they end at (to.x - 4.95,
    // to.y plus or minus 3.39).
    void arrow(QPointF from, QPointF to) {
        m_p.drawLine(from, to);
        const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
        const qreal head = 6;
        for (const qreal side : {-0.6, 0.6})
            m_p.drawLine(to, to - QPointF(std::cos(angle + side) * head, std::sin(angle + side) * head));
    }
    // The page outline has its top right corner cut off 7 units along each edge.
    void document(qreal x, qreal y, qreal w, qreal h) {
        QPainterPath page;
        page.moveTo(x, y);
        page.lineTo(x + w - 7, y);
        page.lineTo(x + w, y + 7);
        page.lineTo(x + w, y + h);
        page.lineTo(x, y + h);
        page.closeSubpath();
        m_p.drawPath(page);
    }
    // Eight rounded teeth, each centred on the rim, are rotated 45 degrees apart about (cx, cy).
    // The teeth are united with the body and the 0.42 r hole is cut out, so the gear is filled as
    // a single shape without overlapping edges.
    void gear(qreal cx, qreal cy, qreal r) {
        QPainterPath teeth;
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(cx, cy);
            t.rotate(i * 45.0);
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-2.8, -r - 3.5, 5.6, 7), 1, 1);
            teeth.addPath(t.map(tooth));
        }
        QPainterPath body;
        body.addEllipse(QPointF(cx, cy), r, r);
        QPainterPath hole;
        hole.addEllipse(QPointF(cx, cy), r * 0.42, r * 0.42);
        fill(teeth.united(body).subtracted(hole));
    }

private:
    QPainter& m_p;
};

// Maps a navigation index to its tile colour. The groups are not contiguous: 21 joins the queries,
// and 16 and 17 join the fees. Index 20 and any index not listed get the fixed blue.
QColor familyOf(int index) {
    switch (index) {
    case 0:
    case 1:
        return Rooms;
    case 2:
    case 3:
    case 4:
    case 5:
        return Residence;
    case 6:
    case 7:
    case 21:
        return Queries;
    case 8:
    case 9:
        return Statistics;
    case 10:
        return Records;
    case 11:
    case 12:
    case 16:
    case 17:
        return Fees;
    case 13:
    case 14:
        return Repairs;
    case 18:
    case 19:
        return Discipline;
    case EmblemIcon:
        return Emblem;
    default:
        return QColor(80, 120, 170);
    }
}

// The 37-unit square is inset by 1.5, so its 1-wide border stays inside the 40-unit space. A
// vertical gradient runs from a lighter to a darker shade of the colour.
void drawTile(QPainter& p, const QColor& colour) {
    QLinearGradient gradient(0, 2, 0, 38);
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour.darker(112));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(1.5, 1.5, 37, 37), 8, 8);
    // A soft highlight over the upper half.
    QLinearGradient shine(0, 2, 0, 20);
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(3, 3, 34, 17), 6, 6);
}

// Draws with the pen GlyphPainter set up, in 40-unit coordinates. An index without a case, such as
// 20, draws the information mark.
void drawGlyph(QPainter& p, int index) {
    GlyphPainter g(p);
    const QColor colour = familyOf(index);
    switch (index) {
    case 0: // room entry
        g.house(6, 6, 24);
        g.plusBadge(colour);
        break;
    case 1: // room change
        g.house(6, 6, 24);
        g.pencilBadge(colour);
        break;
    case 2: { // residence overview: a bed
        p.drawLine(QPointF(7, 11), QPointF(7, 31));
        p.drawLine(QPointF(7, 25), QPointF(33, 25));
        p.drawLine(QPointF(33, 20), QPointF(33, 31));
        g.fill([] {
            QPainterPath path;
            path.addRoundedRect(QRectF(10, 16, 8, 6), 2, 2);
            path.addRoundedRect(QRectF(19, 18, 14, 6), 2, 2);
            return path;
        }());
        break;
    }
    case 3: // check-in
        // The door spans x 21 to 34, and the arrow ends 4 units short of it.
        g.door(21);
        g.arrow(QPointF(5, 20.5), QPointF(17, 20.5));
        break;
    case 4: // transfer
        g.arrow(QPointF(8, 14), QPointF(32, 14));
        g.arrow(QPointF(32, 26), QPointF(8, 26));
        break;
    case 5: // check-out
        // The mirror of check-in: the door is on the left and the arrow leaves it to the right.
        g.door(6);
        g.arrow(QPointF(22, 20.5), QPointF(34, 20.5));
        break;
    case 6: // person query
        g.person(15, 7, 22);
        g.magnifier(26, 24, 6);
        break;
    case 7: // room query
        g.house(4, 6, 22);
        g.magnifier(26, 24, 6);
        break;
    case 21: // checked-out query: the door out, looked into
        g.door(5);
        g.magnifier(26, 24, 6);
        break;
    case 8: { // empty beds: a pie
        p.drawEllipse(QPointF(20, 20), 12, 12);
        QPainterPath slice;
        slice.moveTo(22, 18);
        // The arc's rectangle is centred at (22, 18), 2 units right of and above the circle's
        // centre, so the slice stands out from the outline. It starts at the top (90 degrees) and
        // sweeps 110 degrees clockwise.
        slice.arcTo(QRectF(10, 6, 24, 24), 90, -110);
        slice.closeSubpath();
        g.fill(slice);
        break;
    }
    case 9: // residents: bars
        g.fill([] {
            QPainterPath path;
            path.addRoundedRect(QRectF(9, 20, 6, 12), 1, 1);
            path.addRoundedRect(QRectF(17, 11, 6, 21), 1, 1);
            path.addRoundedRect(QRectF(25, 16, 6, 16), 1, 1);
            return path;
        }());
        break;
    case 10: // transfer records: a list
        g.document(9, 6, 22, 28);
        // The pen is thinner for the three list lines and stays 2.5 wide for the rest of this
        // glyph.
        g.strokeWidth(2.5);
        for (const qreal y : {15.0, 21.0, 27.0})
            p.drawLine(QPointF(13, y), QPointF(27, y));
        break;
    case 11: { // water and electricity
        QPainterPath drop;
        drop.moveTo(14, 7);
        drop.cubicTo(19, 15, 22, 19, 22, 24);
        // The drop's lower half is a half circle of radius 8 centred at (14, 24), swept from (22,
        // 24) through the bottom to (6, 24).
        drop.arcTo(QRectF(6, 16, 16, 16), 0, -180);
        drop.cubicTo(6, 19, 9, 15, 14, 7);
        g.fill(drop);
        QPainterPath bolt;
        bolt.moveTo(29, 6);
        bolt.lineTo(23, 21);
        bolt.lineTo(28, 21);
        bolt.lineTo(25, 34);
        bolt.lineTo(34, 17);
        bolt.lineTo(29, 17);
        bolt.lineTo(32, 6);
        bolt.closeSubpath();
        g.fill(bolt);
        break;
    }
    case 12: // rent: coins
        // Coins are drawn from the bottom up, so each upper coin covers the one beneath it;
        // save/restore keeps the empty brush.
        for (const qreal y : {26.0, 20.0, 14.0}) {
            p.save();
            p.setBrush(colour.darker(110));
            p.drawEllipse(QRectF(9, y - 4, 22, 9));
            p.restore();
        }
        break;
    case 13: { // repair registration: a wrench
        // The wrench is built upright around the origin (the handle below, the round head above
        // with the jaw slot cut from its top), then turned 45 degrees about the tile centre (20,
        // 20).
        QTransform t;
        t.translate(20, 20);
        t.rotate(45);
        QPainterPath handle;
        handle.addRoundedRect(QRectF(-3, -2, 6, 17), 2.5, 2.5);
        QPainterPath head;
        head.addEllipse(QPointF(0, -8), 8, 8);
        QPainterPath jaw;
        jaw.addRect(QRectF(-3, -17, 6, 9));
        g.fill(t.map(handle.united(head).subtracted(jaw)));
        break;
    }
    case 14: // public repair query: a building
        p.drawRect(QRectF(6, 7, 16, 26));
        // The floor lines are thinner. Width 3 comes back before the magnifier, which strokes its
        // lens with the current pen.
        g.strokeWidth(2);
        for (const qreal y : {12.0, 18.0, 24.0})
            p.drawLine(QPointF(10, y), QPointF(18, y));
        g.strokeWidth(3);
        g.magnifier(26, 24, 6);
        break;
    case EmblemIcon: { // the dormitory emblem
        QPainterPath roof;
        roof.moveTo(5, 15);
        roof.lineTo(20, 5);
        roof.lineTo(35, 15);
        p.drawPath(roof);
        p.drawRect(QRectF(9, 15, 22, 19));
        g.fill([] {
            QPainterPath windows;
            for (const qreal x : {12.5, 23.5})
                for (const qreal y : {18.5, 25.0})
                    windows.addRect(QRectF(x, y, 4, 4));
            // The door sits between the two window columns, which span x 12.5 to 16.5 and 23.5 to
            // 27.5.
            windows.addRect(QRectF(18, 27, 4, 7));
            return windows;
        }());
        break;
    }
    case 16: // fee standards: a gear
        g.gear(20, 20, 9);
        break;
    case 17: // utility statistics: a line chart
        p.drawLine(QPointF(8, 7), QPointF(8, 32));
        p.drawLine(QPointF(8, 32), QPointF(33, 32));
        p.drawPolyline(QPolygonF({QPointF(12, 26), QPointF(18, 18), QPointF(23, 22), QPointF(31, 10)}));
        break;
    case 18: { // violation registration: a flag
        // The pole is stroked and the cloth filled. The cloth's lower edge is its upper curve run
        // backwards and shifted 14 units down.
        p.drawLine(QPointF(10, 6), QPointF(10, 34));
        QPainterPath flag;
        flag.moveTo(11, 8);
        flag.cubicTo(18, 4, 22, 12, 31, 8);
        flag.lineTo(31, 22);
        flag.cubicTo(22, 26, 18, 18, 11, 22);
        flag.closeSubpath();
        g.fill(flag);
        break;
    }
    case 19: // batch deletion, violation processing: a crossed-out sheet
        g.document(9, 6, 22, 28);
        p.drawLine(QPointF(15, 15), QPointF(25, 26));
        p.drawLine(QPointF(25, 15), QPointF(15, 26));
        break;
    default: // 20: information
        // The stem is stroked below the filled dot.
        p.drawEllipse(QPointF(20, 20), 13, 13);
        p.drawLine(QPointF(20, 18), QPointF(20, 27));
        g.fill([] {
            QPainterPath dot;
            dot.addEllipse(QPointF(20, 13), 2, 2);
            return dot;
        }());
        break;
    }
}

// save/restore undoes the scale, so a translation the caller set before the call stays in force.
// Example: side 24 scales by 0.6, and the 37-unit tile becomes 22.2 pixels.
void drawIcon(QPainter& p, int index, qreal side) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 40.0, side / 40.0);
    drawTile(p, familyOf(index));
    drawGlyph(p, index);
    p.restore();
}

// Users, password, help page, exit.
void drawToolbarGlyph(QPainter& p, int index) {
    GlyphPainter g(p);
    // Any index past 2 draws the exit door.
    switch (index) {
    case 0:
        g.person(14, 8, 20);
        g.person(26, 12, 20);
        break;
    case 1: { // a key
        p.drawEllipse(QPointF(13, 20), 6, 6);
        p.drawLine(QPointF(19, 20), QPointF(33, 20));
        p.drawLine(QPointF(28, 20), QPointF(28, 26));
        p.drawLine(QPointF(32, 20), QPointF(32, 25));
        break;
    }
    case 2: // the help page: a globe
        // An outer circle, a narrow ellipse as a meridian and a line as the equator.
        p.drawEllipse(QPointF(20, 20), 12, 12);
        p.drawEllipse(QRectF(14, 8, 12, 24));
        p.drawLine(QPointF(8, 20), QPointF(32, 20));
        break;
    default:
        g.door(6);
        g.arrow(QPointF(22, 20.5), QPointF(34, 20.5));
        break;
    }
}

// Deterministic scatter for the background motifs.
quint32 nextRandom(quint32& state) {
    // A linear congruential step modulo 2^32 through unsigned wrap-around. The low 8 bits, which
    // repeat soonest in such a generator, are dropped.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Roof, body and a 3 by 2 grid of windows go into one path and are drawn with whatever pen and
// brush the caller has set.
void drawBuildingOutline(QPainter& p, QPointF at, qreal s) {
    QPainterPath path;
    path.moveTo(at.x(), at.y() + s * 0.35);
    path.lineTo(at.x() + s * 0.5, at.y());
    path.lineTo(at.x() + s, at.y() + s * 0.35);
    path.addRect(QRectF(at.x() + s * 0.12, at.y() + s * 0.35, s * 0.76, s * 0.6));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            path.addRect(QRectF(at.x() + s * (0.22 + col * 0.2), at.y() + s * (0.45 + row * 0.22), s * 0.1, s * 0.1));
    p.drawPath(path);
}

// A translucent black copy one pixel down and right is drawn first, as a shadow under the coloured
// text.
void drawTitle(QPainter& p, const QRectF& rect, int pixelSize, const QString& text, const QColor& colour) {
    p.setFont(uiFont(pixelSize, true));
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(rect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(colour);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

// The tile fills the whole side by side image, and the area outside its rounded corners stays
// transparent.
QImage navIcon(int index, int side) {
    QImage image = transparentImage(QSize(side, side));
    QPainter p(&image);
    drawIcon(p, index, side);
    return image;
}

// index must lie in 0..ToolbarButtonCount-1, because it indexes the caption and colour arrays
// directly.
QImage toolbarPicture(int index) {
    static constexpr std::array<const char16_t*, ToolbarButtonCount> captions{u"用户管理", u"更改密码", u"帮助主页",
                                                                              u"退出系统"};
    static const std::array<QColor, ToolbarButtonCount> colours{Queries, Emblem, Residence, Discipline};
    QImage image = transparentImage(ToolbarImageSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.save();
    // Centres a 32-pixel tile one pixel below the top; for the 78-wide image the offset is (78 -
    // 32) / 2 = 23. The caption then goes in the band from y 34 to 50.
    p.translate((ToolbarImageSize.width() - 32) / 2.0, 1);
    p.scale(32 / 40.0, 32 / 40.0);
    drawTile(p, colours[size_t(index)]);
    drawToolbarGlyph(p, index);
    p.restore();
    p.setFont(uiFont(12));
    p.setPen(QColor(40, 48, 70));
    p.drawText(QRectF(0, 34, ToolbarImageSize.width(), 16), Qt::AlignCenter,
               QString::fromUtf16(captions[size_t(index)]));
    return image;
}

QImage background() {
    // RGB32 without transparency, which the opaque base fill covers completely.
    QImage image(BackgroundSize, QImage::Format_RGB32);
    image.fill(QColor(226, 232, 243));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = BackgroundSize.width();
    const int h = BackgroundSize.height();
    // A fixed seed, so the scatter is the same every time the tile is drawn.
    quint32 seed = 20240601u;
    // Each motif is drawn at its place and at the opposite edges, so the tile repeats without seams.
    auto wrapped = [&](const QRectF& bounds, const auto& draw) {
        // Tries the motif shifted by every combination of -w, 0, w and -h, 0, h, and draws only
        // the copies that reach into the tile. A glow at x = 20 with r = 60 is also drawn shifted
        // by w, so it continues across the right edge.
        for (const int dx : {-w, 0, w})
            for (const int dy : {-h, 0, h})
                if (bounds.translated(dx, dy).intersects(QRectF(0, 0, w, h)))
                    draw(QPointF(dx, dy));
    };
    // 26 soft white glows with radii 40 to 149, centred anywhere in the tile.
    for (int i = 0; i < 26; ++i) {
        const QPointF centre(nextRandom(seed) % w, nextRandom(seed) % h);
        const qreal r = 40 + nextRandom(seed) % 110;
        // The gradient is centred on the origin and the painter is moved to each copy, so one
        // gradient serves every shifted copy.
        QRadialGradient glow(0, 0, r);
        glow.setColorAt(0, QColor(255, 255, 255, 70));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        wrapped(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), [&](QPointF offset) {
            p.save();
            p.translate(centre + offset);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(QPointF(0, 0), r, r);
            p.restore();
        });
    }
    // The building outlines are only stroked; the glows' gradient brush must not fill them.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 18; ++i) {
        const QPointF at(nextRandom(seed) % w, nextRandom(seed) % h);
        // Sizes are 28 to 57 pixels, and the bar's blue has an alpha of 28 to 47.
        const qreal s = 28 + nextRandom(seed) % 30;
        const QColor colour(90, 110, 165, 28 + int(nextRandom(seed) % 20));
        wrapped(QRectF(at, QSizeF(s, s)), [&](QPointF offset) {
            p.setPen(QPen(colour, 1.5));
            drawBuildingOutline(p, at + offset, s);
        });
    }
    return image;
}

// No fill is needed, because the gradient covers every pixel. The emblem is size.height() - 20
// pixels, leaving 10 above and below. The title starts 12 pixels past the emblem, with a font a
// third of the height and at least 14.
QImage loginBanner(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(70, 92, 150));
    gradient.setColorAt(1, QColor(110, 134, 190));
    p.fillRect(image.rect(), gradient);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.5));
    for (int i = 0; i < 4; ++i)
        drawBuildingOutline(p, QPointF(size.width() - 70 - i * 46, size.height() - 46 + (i % 2) * 8), 40);
    const int iconSide = size.height() - 20;
    p.save();
    p.translate(12, 10);
    drawIcon(p, EmblemIcon, iconSide);
    p.restore();
    drawTitle(p, QRectF(iconSide + 24, 0, size.width(), size.height()), std::max(14, size.height() / 3),
              u"禾岫宿舍管理系统"_s, Qt::white);
    return image;
}

// Draws a fixed 520 by 300 picture: a gradient, a row of faint buildings, a dark 40-pixel footer
// with the right-aligned wait message, and the emblem at 88 pixels beside the title and version
// line.
QImage startupPicture() {
    const QSize size(520, 300);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(84, 106, 166));
    gradient.setColorAt(1, QColor(48, 64, 112));
    p.fillRect(image.rect(), gradient);

    p.setPen(QPen(QColor(255, 255, 255, 36), 2));
    for (int i = 0; i < 6; ++i)
        drawBuildingOutline(p, QPointF(20 + i * 86, 188 + (i % 2) * 14), 70);
    // The footer is painted after the buildings, so it covers their lower parts below y 260.
    p.fillRect(QRect(0, size.height() - 40, size.width(), 40), QColor(30, 40, 72));

    p.save();
    p.translate(40, 54);
    drawIcon(p, EmblemIcon, 88);
    p.restore();
    drawTitle(p, QRectF(148, 56, 360, 50), 34, u"禾岫宿舍管理系统"_s, Qt::white);
    p.setFont(uiFont(16));
    p.setPen(QColor(214, 224, 246));
    p.drawText(QRectF(150, 104, 360, 30), Qt::AlignLeft | Qt::AlignVCenter, u"学生宿舍登记  V2.8"_s);
    p.setFont(uiFont(13));
    p.setPen(QColor(190, 200, 226));
    p.drawText(QRectF(0, size.height() - 40, size.width() - 20, 40), Qt::AlignRight | Qt::AlignVCenter,
               u"正在启动，请稍候…"_s);
    return image;
}

} // namespace zorv::art
