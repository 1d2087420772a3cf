// Painting of the navigation bar: one off-screen pixmap per paint, clipped to what changed.
#include "ui/navbar/CNavBarCtrl.h"

#include "ui/navbar/CNavImageList.h"
#include "ui/navbar/CNavMemDC.h"
#include "ui/navbar/NavGeometry.h"
#include "ui/navbar/NavText.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QThread>

#include <algorithm>

namespace zorv {

namespace {

using navgeom::bottomOf;
using navgeom::rightOf;

// The system colours of raised and sunken edges.
struct EdgeColours {
    // The frame colour is the palette's darkest shade, and shadow is the middle one.
    QColor face, shadow, highlight, frame, buttonText;
    explicit EdgeColours(const QPalette& palette)
        : face(palette.color(QPalette::Button)), shadow(palette.color(QPalette::Dark)),
          highlight(palette.color(QPalette::Light)), frame(palette.color(QPalette::Shadow)),
          buttonText(palette.color(QPalette::ButtonText)) {}
};

// One-pixel frame: top and left edges in `topLeft`, bottom and right edges in `bottomRight`.
void draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.isEmpty())
        return;
    p.setPen(topLeft);
    // Top and left stop one pixel short, so the bottom-right colour owns those corners.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// When pushed, the frame is sunken and the triangle is offset by 1,1. Otherwise it is raised. A 16
// px arrow gives half = 4: a base 8 px wide and a height of about 5.
void drawArrow(QPainter& p, const QRect& r, bool up, bool pushed, const EdgeColours& c) {
    p.fillRect(r, c.face);
    if (pushed) {
        draw3dRect(p, r, c.frame, c.highlight);
        draw3dRect(p, r.adjusted(1, 1, -1, -1), c.shadow, c.face);
    } else {
        draw3dRect(p, r, c.highlight, c.frame);
        draw3dRect(p, r.adjusted(1, 1, -1, -1), c.face, c.shadow);
    }
    const int half = std::max(2, r.width() / 4);
    QPoint centre = r.center() + (pushed ? QPoint(1, 1) : QPoint());
    QPolygon triangle;
    if (up)
        triangle << QPoint(centre.x() - half, centre.y() + half / 2) << QPoint(centre.x() + half, centre.y() + half / 2)
                 << QPoint(centre.x(), centre.y() - half / 2 - 1);
    else
        triangle << QPoint(centre.x() - half, centre.y() - half / 2) << QPoint(centre.x() + half, centre.y() - half / 2)
                 << QPoint(centre.x(), centre.y() + half / 2 + 1);
    p.setPen(c.buttonText);
    p.setBrush(c.buttonText);
    p.drawPolygon(triangle);
    p.setBrush(Qt::NoBrush);
}

} // namespace

// Pressed wins over hot.
ButtonLook CNavBarCtrl::FolderLook(int folder) const {
    if (IsFolderPressed(folder))
        return ButtonLook::Pressed;
    return folder == m_hotFolder ? ButtonLook::Hot : ButtonLook::Normal;
}

// Drawn as pressed only while the cursor is still over the held button.
bool CNavBarCtrl::IsFolderPressed(int folder) const {
    return m_press.kind == Press::Folder && m_press.index == folder && m_press.look;
}

// The top row gets a separator line, and the button face starts one pixel lower. Pressed is a
// double sunken edge with a face inset by 2. Hot is raised with the darkest edge. The name is
// inset 4 px, elided, and nudged 1,1 when pressed.
void CNavBarCtrl::PaintFolderButton(QPainter& p, int folder, ButtonLook look) const {
    const QRect r = FolderRect(folder);
    const EdgeColours c(palette());
    p.setPen(c.shadow);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    const QRect button = r.adjusted(0, 1, 0, 0);
    QRect inner = button.adjusted(1, 1, -1, -1);
    switch (look) {
    case ButtonLook::Pressed:
        draw3dRect(p, button, c.frame, c.highlight);
        draw3dRect(p, button.adjusted(1, 1, -1, -1), c.shadow, c.face);
        inner = button.adjusted(2, 2, -2, -2);
        break;
    case ButtonLook::Hot:
        draw3dRect(p, button, c.highlight, c.frame);
        break;
    case ButtonLook::Normal:
        draw3dRect(p, button, c.highlight, c.shadow);
        break;
    }
    p.fillRect(inner, c.face);
    QRect text = button.adjusted(4, 0, -4, 0);
    if (look == ButtonLook::Pressed)
        text.translate(1, 1);
    const QFontMetrics metrics(font());
    p.setFont(font());
    p.setPen(c.buttonText);
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
               metrics.elidedText(m_folders[static_cast<size_t>(folder)].name, Qt::ElideRight, text.width()));
}

// Rebuilds the layout for each item it paints. Small labels are elided to the room left up to the
// area's right edge. Large labels are wrapped to the area width and drawn one centred line per
// font height.
void CNavBarCtrl::PaintItem(QPainter& p, int item) const {
    const NavBarItem* it = GetItemRecord(item);
    if (!it)
        return;
    const NavBarFolder& folder = *OpenFolderRecord();
    const auto layout = Layout();
    const ItemGeometry& g = layout[static_cast<size_t>(item)];
    if (const CNavImageList* list = FolderList(folder, folder.smallIcons))
        list->Draw(p, it->image, g.icon.topLeft());
    p.setFont(font());
    p.setPen(m_labelColour);
    const QFontMetrics metrics(font());
    if (folder.smallIcons) {
        const int room = std::max(0, rightOf(ItemAreaRect()) - g.label.x());
        const QRect label(g.label.x(), g.label.y(), room, g.label.height());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(it->text, Qt::ElideRight, room));
        return;
    }
    const QRect inside = ItemAreaRect();
    int y = g.label.y();
    for (const QString& line : navtext::WrapLines(font(), it->text, inside.width())) {
        p.drawText(QRect(inside.x(), y, inside.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.height();
    }
}

// Fills the frame with the bar colour, draws it sunken or raised, then draws the icon again on
// top.
void CNavBarCtrl::PaintItemFrame(QPainter& p, int item, bool pressed) const {
    const NavBarItem* it = GetItemRecord(item);
    if (!it)
        return;
    const NavBarFolder& folder = *OpenFolderRecord();
    const auto layout = Layout();
    const ItemGeometry& g = layout[static_cast<size_t>(item)];
    const QRect frame = ItemFrameRect(g);
    const EdgeColours c(palette());
    p.fillRect(frame, m_barColour);
    if (pressed)
        draw3dRect(p, frame, c.frame, c.face);
    else
        draw3dRect(p, frame, c.face, c.frame);
    if (const CNavImageList* list = FolderList(folder, folder.smallIcons))
        list->Draw(p, it->image, g.icon.topLeft());
}

// A line on the rect's top row, plus wedges 7, 5, 3 and 1 px long at both ends.
void CNavBarCtrl::PaintInsertMark(QPainter& p, int target) const {
    const QRect r = InsertMarkRect(target);
    if (r.isEmpty())
        return;
    const int count = GetItemCount();
    // Wedges point into the gap: under the line at the first place, over it at the end.
    const bool below = target < count;
    const bool above = target > 0;
    p.setPen(QPen(Qt::black, 1));
    const int left = r.left();
    const int right = r.right();
    p.drawLine(left, r.top(), right, r.top());
    for (int row = 1; row <= 4; ++row) {
        const int length = 9 - 2 * row; // 7, 5, 3, 1
        for (int side : {1, -1}) {
            if ((side == 1 && !below) || (side == -1 && !above))
                continue;
            const int y = r.top() + side * row;
            p.drawLine(left, y, left + length - 1, y);
            p.drawLine(right - length + 1, y, right, y);
        }
    }
}

// Nothing is drawn when the open folder has a child widget. The arrows are drawn outside the clip,
// items inside it. Items stop at the first one whose top reaches the area bottom, so a partly cut
// item is still drawn.
void CNavBarCtrl::PaintOpenFolder(QPainter& p) const {
    const NavBarFolder* folder = OpenFolderRecord();
    if (!folder || folder->child)
        return;
    const EdgeColours c(palette());
    const bool up = UpArrowShown();
    const bool down = DownArrowShown();
    if (up)
        drawArrow(p, UpArrowRect(), true, m_upPressed, c);
    if (down)
        drawArrow(p, DownArrowRect(), false, m_downPressed, c);

    const QRect inside = ItemAreaRect();
    p.save();
    p.setClipRegion(ItemClip(), Qt::IntersectClip);
    const auto layout = Layout();
    const bool keepsClickFrame = (m_flags & NBS_CLICK_FRAME) || m_flashPeriod > 0;
    for (int i = m_firstVisible; i < static_cast<int>(layout.size()); ++i) {
        if (layout[static_cast<size_t>(i)].item.y() >= bottomOf(inside))
            break;
        PaintItem(p, i);
    }
    if (m_lastClicked >= 0 && keepsClickFrame) {
        // With no flashing the click frame is steady. Otherwise it shows only in the blink's on
        // phase.
        if (m_flashPeriod == 0 || m_blinkOn)
            PaintItemFrame(p, m_lastClicked, true);
    }
    // When the hot item is also the framed clicked item, only the click frame is drawn.
    if (m_hotItem >= 0 && !(m_hotItem == m_lastClicked && keepsClickFrame))
        PaintItemFrame(p, m_hotItem, m_itemPressedLook);
    p.restore();
    // Drawn after the clip is restored, so the mark can overlap the arrows.
    if (m_press.kind == Press::Item && m_press.dragging && m_press.mark >= 0)
        PaintInsertMark(p, m_press.mark);
}

void CNavBarCtrl::paintEvent(QPaintEvent* event) {
    QPainter screen(this);
    const EdgeColours c(palette());
    // All drawing goes into the off-screen buffer for the dirty rect, prefilled with the button
    // face colour.
    CNavMemDC mem(screen, event->rect(), c.face);
    QPainter& p = mem.painter();
    p.setFont(font());
    if (ShowsItems()) {
        const QRect inside = ItemAreaRect();
        p.fillRect(inside, m_barColour);
        draw3dRect(p, inside, c.frame, c.shadow);
    }
    for (int i = 0; i < GetFolderCount(); ++i) {
        if (FolderRect(i).intersects(event->rect()))
            PaintFolderButton(p, i, FolderLook(i));
    }
    // During a folder animation only the sliding buttons are painted.
    if (m_animFrom < 0)
        PaintOpenFolder(p);
}

void CNavBarCtrl::BlinkStep() {
    m_blinkOn = !m_blinkOn;
    if (m_lastClicked >= 0)
        UpdateItemFrame(m_lastClicked);
}

// Runs synchronously: each repaint paints at once and the thread sleeps between frames. A value of
// 20 gives progress 1/6 to 1 over about 120 ms. Resetting m_animFrom to -1 returns FolderRect to
// the final layout.
void CNavBarCtrl::AnimateFolderChange(int from, int to) {
    if (!isVisible() || m_animationValue <= 0)
        return;
    // A few frames of the buttons sliding to their new places, `animation value` ms apart.
    constexpr int Frames = 6;
    m_animFrom = from;
    m_animTo = to;
    for (int frame = 1; frame <= Frames; ++frame) {
        m_animProgress = static_cast<qreal>(frame) / Frames;
        repaint();
        QThread::msleep(static_cast<unsigned long>(m_animationValue));
    }
    m_animFrom = m_animTo = -1;
    m_animProgress = 0;
}

// Out-of-range indexes, including -1, repaint nothing.
void CNavBarCtrl::UpdateFolder(int folder) {
    if (folder >= 0 && folder < GetFolderCount())
        update(FolderRect(folder));
}

// Unknown items give an empty frame, so nothing is repainted.
void CNavBarCtrl::UpdateItemFrame(int item) {
    const QRect frame = ItemFrameRect(item);
    if (!frame.isEmpty())
        update(frame);
}

} // namespace zorv
