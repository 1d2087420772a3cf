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

// Identifier of the notification; kept for owners that dispatch on it.
inline constexpr int WM_NAVBAR_NOTIFY = 0x07FA;

// Notification codes, passed as the first argument of CNavBarOwner::OnNavBarNotify.
enum NavBarNotifyCode : int {
    NBN_ITEM_CLICKED = 1,
    NBN_ITEM_TEXT_EDITED = 2,
    NBN_FOLDER_TEXT_EDITED = 3,
    NBN_ITEM_DROPPED = 4,
    NBN_FOLDER_OPENING = 5,
    NBN_ITEM_HOT = 6,
    NBN_ITEM_REMOVING = 7,
    NBN_FOLDER_REMOVING = 8,
    NBN_DRAG_STARTED = 9,
};

// The bar's own commands (large icons, small icons, remove what was last right-clicked).
enum NavBarCommand : int {
    NBC_LARGE_ICONS = 52778,
    NBC_SMALL_ICONS = 52779,
    NBC_REMOVE = 52780,
};

// What the owner receives with every notification; it lives only during the call.
struct NavBarNotifyRecord {
    qint32 index = -1;
    qint32 dragFrom = -1;
    qint32 dragTo = -1;
    QString text;
    bool isFolder = false;
};

// The receiver of the bar's notifications. A result of 1 lets the reported action happen;
// anything else cancels it.
class CNavBarOwner {
public:
    virtual int OnNavBarNotify(int code, NavBarNotifyRecord& record) = 0;

protected:
    ~CNavBarOwner() = default;
};

// Result of CNavBarCtrl::ClassifyPoint.
enum class NavHitKind : int { None = -1, Folder = 0, Item = 1, UpArrow = 2, DownArrow = 3 };

struct NavHit {
    NavHitKind kind = NavHitKind::None;
    int index = -1;
    bool operator==(const NavHit&) const = default;
};

} // namespace zorv
