#pragma once

#include <QString>
#include <QtGlobal>

namespace zorv {

// Behaviour flags of the bar. Other bits are kept but mean nothing.
inline constexpr quint32 NBS_SMALL_ICONS = 0x0001;   // new folders start in small-icon view
inline constexpr quint32 NBS_ITEM_DRAGGING = 0x0080; // items can be dragged to a new place
inline constexpr quint32 NBS_ANIMATED_OPEN = 0x0100; // animated folder change
inline constexpr quint32 NBS_CLICK_FRAME = 0x0200;   // last clicked item keeps a sunken frame
inline constexpr quint32 NBS_DEFAULT_FLAGS = 0x00FC;

// The bar's own commands (large icons, small icons, remove what was last right-clicked).
enum NavBarCommand : int {
    NBC_LARGE_ICONS = 52778,
    NBC_SMALL_ICONS = 52779,
    NBC_REMOVE = 52780,
};

// Which of the two image lists: small (16 pixels) or large (40 pixels) icons.
enum class ImageSize { Small, Large };

// The part of an item whose extent is asked for.
enum class ItemPart { Icon, Label, Whole };

// How a folder button is drawn.
enum class ButtonLook { Normal, Pressed, Hot };

// What the bar's signals report; it lives only during the signal. A receiver cancels the
// reported action by setting `refused`; an action nobody refuses goes ahead.
struct NavBarNotifyRecord {
    qint32 index = -1;
    qint32 dragFrom = -1;
    qint32 dragTo = -1;
    QString text;
    bool isFolder = false;
    bool refused = false;
};

// Result of CNavBarCtrl::ClassifyPoint.
enum class NavHitKind : int { None = -1, Folder = 0, Item = 1, UpArrow = 2, DownArrow = 3 };

struct NavHit {
    NavHitKind kind = NavHitKind::None;
    int index = -1;
    bool operator==(const NavHit&) const = default;
};

} // namespace zorv
