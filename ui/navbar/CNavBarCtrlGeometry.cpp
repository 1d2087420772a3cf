// Geometry and hit testing of the navigation bar.
#include "ui/navbar/CNavBarCtrl.h"

#include "ui/navbar/CNavImageList.h"
#include "ui/navbar/NavGeometry.h"
#include "ui/navbar/NavText.h"

#include <QFontMetrics>
#include <QRegion>
#include <QStyle>

#include <algorithm>

namespace zorv {

namespace {

constexpr int SpacingLarge = 8;      // gap between items, and part of a large item's height
constexpr int SpacingSmall = 10;     // gap between items in small-icon view
constexpr int IconTextGapSmall = 4;  // icon to label, small icons
constexpr int IconLabelGapLarge = 3; // icon to label, large icons
// Layout shifts every item right by MarginLeft and down by MarginTop after stacking them.
constexpr int MarginLeft = 5;
constexpr int MarginTop = 5;
// Distance of each scroll arrow from the item area's right edge, and from its top or bottom edge.
constexpr int ArrowInset = 5;

using navgeom::bottomOf;
using navgeom::rightOf;

// Buttons up to and including the selected one stack down from the top, one pixel higher than a
// plain stack, starting at y = -1. Later buttons stack up from the bottom. With button height h,
// count 4, selected 1 and height 300: folder 2 ends at 300 - h, and folder 3 ends at 300.
QRect folderRectFor(int folder, int selected, int count, int width, int height) {
    const int h = CNavBarCtrl::FolderHeight;
    if (folder <= selected)
        return QRect(0, folder * h - 1, width, h);
    const int bottom = height - (count - 1 - folder) * h;
    return QRect(0, bottom - h, width, h);
}

} // namespace

// Without animation the rect comes from m_openFolder. During a change only the top is blended
// between the places under m_animFrom and m_animTo. For example, from.y 40, end.y 200 and progress
// 0.5 give a top of 40 + 80 = 120.
QRect CNavBarCtrl::FolderRect(int folder) const {
    CheckFolder(folder);
    const int count = GetFolderCount();
    const QRect to = folderRectFor(folder, m_openFolder, count, width(), height());
    if (m_animFrom < 0)
        return to;
    // While the open folder changes, buttons slide from their old place to the new one.
    const QRect from = folderRectFor(folder, m_animFrom, count, width(), height());
    const QRect end = folderRectFor(folder, m_animTo, count, width(), height());
    const int top = from.y() + qRound((end.y() - from.y()) * m_animProgress);
    return QRect(0, top, width(), FolderHeight);
}

// The band between the open folder's button and the first button stacked at the bottom. Its top
// matches folderRectFor's bottom for the open folder. Its height is clamped at 0 when the control
// is too short for all the buttons.
QRect CNavBarCtrl::ItemAreaRect() const {
    const int h = FolderHeight;
    const int n = GetFolderCount();
    const int top = (m_openFolder + 1) * h - 1;
    const int bottom = height() - (n - m_openFolder - 1) * h;
    return QRect(0, top, width(), std::max(0, bottom - top));
}

// Icon size is zero when the item has no image or the folder has no list. Small-icon labels are
// one line. Large-icon labels wrap to insideWidth. Whole puts icon and label side by side, or
// stacks them. For example, a 16x16 icon with a 50x13 label is 70x16 in small view.
QSize CNavBarCtrl::ItemExtentIn(const NavBarFolder& folder, const NavBarItem& item, ItemPart part,
                                int insideWidth) const {
    QSize icon(0, 0);
    if (item.image >= 0) {
        if (const CNavImageList* list = FolderList(folder, folder.smallIcons))
            icon = list->ImageSize();
    }
    if (part == ItemPart::Icon)
        return icon;
    QSize label;
    if (folder.smallIcons) {
        const QFontMetrics metrics(font());
        label = QSize(metrics.horizontalAdvance(item.text), metrics.height());
    } else {
        label = navtext::WrappedSize(font(), item.text, insideWidth);
    }
    if (part == ItemPart::Label)
        return label;
    if (folder.smallIcons)
        return QSize(icon.width() + IconTextGapSmall + label.width(), std::max(icon.height(), label.height()));
    return QSize(std::max(icon.width(), label.width()),
                 icon.height() + SpacingLarge + IconLabelGapLarge + label.height());
}

// Returns an empty size for an unknown item. It measures against the open folder and the current
// item area width.
QSize CNavBarCtrl::ItemExtent(int item, ItemPart part) const {
    const NavBarItem* it = GetItemRecord(item);
    if (!it)
        return QSize();
    return ItemExtentIn(*OpenFolderRecord(), *it, part, ItemAreaRect().width());
}

// The first pass stacks items from the area top and records how far down m_firstVisible sits. The
// second pass moves everything up by that amount plus the margins, so the first visible item lands
// MarginTop below the area. For example, large items 50 high with spacing 8 and m_firstVisible 2
// give scrolled = 116, and item 2 starts at inside.y + 5.
std::vector<CNavBarCtrl::ItemGeometry> CNavBarCtrl::Layout() const {
    std::vector<ItemGeometry> result;
    const NavBarFolder* folder = OpenFolderRecord();
    if (!folder || folder->items.empty())
        return result;
    const QRect inside = ItemAreaRect();
    const bool smallIcons = folder->smallIcons;
    const int spacing = smallIcons ? SpacingSmall : SpacingLarge;
    const int count = static_cast<int>(folder->items.size());
    result.resize(static_cast<size_t>(count));

    std::vector<QSize> icons(result.size());
    std::vector<QSize> labels(result.size());
    int y = inside.y();
    // Stays 0 when m_firstVisible is beyond the last item, so nothing scrolls.
    int scrolled = 0;
    for (int i = 0; i < count; ++i) {
        const NavBarItem& item = folder->items[static_cast<size_t>(i)];
        const QSize full = ItemExtentIn(*folder, item, ItemPart::Whole, inside.width());
        icons[static_cast<size_t>(i)] = ItemExtentIn(*folder, item, ItemPart::Icon, inside.width());
        labels[static_cast<size_t>(i)] = ItemExtentIn(*folder, item, ItemPart::Label, inside.width());
        if (i == m_firstVisible)
            scrolled = y - inside.y();
        result[static_cast<size_t>(i)].item =
            QRect(inside.x(), y, smallIcons ? full.width() : inside.width(), full.height());
        y += full.height() + spacing;
    }
    for (int i = 0; i < count; ++i) {
        ItemGeometry& g = result[static_cast<size_t>(i)];
        g.item.translate(MarginLeft, MarginTop - scrolled);
        const QSize icon = icons[static_cast<size_t>(i)];
        const QSize label = labels[static_cast<size_t>(i)];
        if (smallIcons) {
            // The small icon sits 2 px into the item, centred vertically. The label takes the full
            // item height so its text can be centred the same way.
            g.icon =
                QRect(g.item.x() + 2, g.item.y() + (g.item.height() - icon.height()) / 2, icon.width(), icon.height());
            g.label = QRect(g.icon.x() + icon.width() + IconTextGapSmall, g.item.y(), label.width(), g.item.height());
        } else {
            // Large icon and label are each centred across the item area, with the label
            // IconLabelGapLarge below the icon.
            g.icon = QRect(inside.x() + (inside.width() - icon.width()) / 2, g.item.y(), icon.width(), icon.height());
            g.label = QRect(inside.x() + (inside.width() - label.width()) / 2,
                            g.item.y() + icon.height() + IconLabelGapLarge, label.width(), label.height());
        }
    }
    return result;
}

// Each of these accessors rebuilds the whole layout. An out-of-range index yields a null rect.
QRect CNavBarCtrl::ItemRect(int item) const {
    const auto layout = Layout();
    return item >= 0 && item < static_cast<int>(layout.size()) ? layout[static_cast<size_t>(item)].item : QRect();
}

QRect CNavBarCtrl::IconRect(int item) const {
    const auto layout = Layout();
    return item >= 0 && item < static_cast<int>(layout.size()) ? layout[static_cast<size_t>(item)].icon : QRect();
}

QRect CNavBarCtrl::LabelRect(int item) const {
    const auto layout = Layout();
    return item >= 0 && item < static_cast<int>(layout.size()) ? layout[static_cast<size_t>(item)].label : QRect();
}

// The arrows take the style's scroll-bar width, so they match scroll bars in size.
int CNavBarCtrl::ArrowSide() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QRect CNavBarCtrl::UpArrowRect() const {
    const QRect inside = ItemAreaRect();
    const int side = ArrowSide();
    return QRect(rightOf(inside) - ArrowInset - side, inside.y() + ArrowInset, side, side);
}

QRect CNavBarCtrl::DownArrowRect() const {
    const QRect inside = ItemAreaRect();
    const int side = ArrowSide();
    return QRect(rightOf(inside) - ArrowInset - side, bottomOf(inside) - ArrowInset - side, side, side);
}

// Counts only items that fit completely, starting at m_firstVisible. If even the first one sticks
// out, last is first - 1 and the range is empty.
std::pair<int, int> CNavBarCtrl::VisibleItemRange() const {
    const auto layout = Layout();
    const int first = m_firstVisible;
    int last = first - 1;
    const int insideBottom = bottomOf(ItemAreaRect());
    for (int i = first; i < static_cast<int>(layout.size()); ++i) {
        if (bottomOf(layout[static_cast<size_t>(i)].item) > insideBottom)
            break;
        last = i;
    }
    return {first, last};
}

bool CNavBarCtrl::IsItemVisible(int item) const {
    const auto [first, last] = VisibleItemRange();
    return item >= first && item <= last;
}

bool CNavBarCtrl::UpArrowShown() const {
    return ShowsItems() && m_firstVisible > 0;
}

// The down arrow shows while the final item is not fully visible.
bool CNavBarCtrl::DownArrowShown() const {
    if (!ShowsItems() || GetItemCount() == 0)
        return false;
    return VisibleItemRange().second != GetItemCount() - 1;
}

// The arrows are cut out so that item painting never draws over them.
QRegion CNavBarCtrl::ItemClip() const {
    QRegion clip(ItemAreaRect());
    if (UpArrowShown())
        clip -= UpArrowRect();
    if (DownArrowShown())
        clip -= DownArrowRect();
    return clip;
}

// A one-pixel frame around the icon. In small view it grows only on the left and top.
QRect CNavBarCtrl::ItemFrameRect(const ItemGeometry& geometry) const {
    const NavBarFolder* folder = OpenFolderRecord();
    if (folder && folder->smallIcons)
        return geometry.icon.adjusted(-1, -1, 0, 0);
    return geometry.icon.adjusted(-1, -1, 1, 1);
}

QRect CNavBarCtrl::ItemFrameRect(int item) const {
    const auto layout = Layout();
    if (item < 0 || item >= static_cast<int>(layout.size()))
        return QRect();
    return ItemFrameRect(layout[static_cast<size_t>(item)]);
}

// target is an insertion index, and count means after the last item. The y value is 4 above the
// target item, or 6 below the last one. For example, with an item at y 100 a middle mark spans 87
// to 96, or 95 to 104 in small view. With the first item at y 40, the mark spans 38 to 43.
QRect CNavBarCtrl::InsertMarkRect(int target) const {
    const int count = GetItemCount();
    if (target < 0 || count == 0)
        return QRect();
    const QRect inside = ItemAreaRect().adjusted(2, 0, -2, 0);
    const QRect item = ItemRect(std::min(target, count - 1));
    const int y = target < count ? item.y() - 4 : bottomOf(item) + 6;
    int top = 0;
    int bottom = 0;
    if (target == 0) {
        top = y + 2;
        bottom = y + 7;
    } else if (target < count) {
        top = y - 9;
        bottom = y;
        if (IsSmallIconView(m_openFolder)) {
            top += 8;
            bottom += 8;
        }
    } else {
        top = y;
        bottom = y + 5;
    }
    return QRect(inside.x(), top, inside.width(), bottom - top);
}

// Arrows are tested before items because they lie over the item area. Small items must fit
// completely to be hit. A large item is hit on its icon or on its label stretched up over the gap,
// even when it is partly cut off at the bottom.
NavHit CNavBarCtrl::ClassifyPoint(QPoint point) const {
    if (m_folders.empty())
        return {};
    if (UpArrowShown() && UpArrowRect().contains(point))
        return {NavHitKind::UpArrow, 2};
    if (DownArrowShown() && DownArrowRect().contains(point))
        return {NavHitKind::DownArrow, 3};
    for (int i = 0; i < GetFolderCount(); ++i) {
        if (FolderRect(i).contains(point))
            return {NavHitKind::Folder, i};
    }
    if (!ShowsItems())
        return {};
    const QRect inside = ItemAreaRect();
    const bool smallIcons = OpenFolderRecord()->smallIcons;
    const auto layout = Layout();
    for (int i = m_firstVisible; i < static_cast<int>(layout.size()); ++i) {
        const ItemGeometry& g = layout[static_cast<size_t>(i)];
        if (smallIcons) {
            if (bottomOf(g.item) > bottomOf(inside))
                break;
            if (g.item.contains(point))
                return {NavHitKind::Item, i};
        } else {
            if (g.icon.y() >= bottomOf(inside))
                break;
            if (g.icon.contains(point) || g.label.adjusted(0, -IconLabelGapLarge, 0, 0).contains(point))
                return {NavHitKind::Item, i};
        }
    }
    return {};
}

// True only inside the item area, at or below the last item's bottom edge. Drags use this to drop
// at the end of the list.
bool CNavBarCtrl::BelowLastItem(QPoint point) const {
    const int count = GetItemCount();
    if (!ShowsItems() || count == 0 || !ItemAreaRect().contains(point))
        return false;
    return point.y() >= bottomOf(ItemRect(count - 1));
}

// Scrolling up stops at item 0. Scrolling down stops once the last item's bottom fits in the area.
// Returns whether anything moved, and the callers repaint.
bool CNavBarCtrl::ScrollStep(bool down) {
    if (!down) {
        if (m_firstVisible <= 0)
            return false;
        --m_firstVisible;
        return true;
    }
    const int count = GetItemCount();
    if (m_firstVisible >= count - 1 || bottomOf(ItemRect(count - 1)) <= bottomOf(ItemAreaRect()))
        return false;
    ++m_firstVisible;
    return true;
}

} // namespace zorv
