// Hot-tracking, pressing, dragging and scrolling of the navigation bar. Qt's implicit mouse
// grab stands for the capture: a held left button is a small state machine (m_press).
#include "ui/navbar/CNavBarCtrl.h"

#include "ui/navbar/CNavEditItem.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimerEvent>

namespace zorv {

namespace {

// The hot timer polls for the cursor leaving the control. The arrow timer repeats scroll steps
// while an arrow is held.
constexpr int HotTrackInterval = 100;    // timer 1
constexpr int ArrowRepeatInterval = 300; // timer 2

} // namespace

// True when a descendant of the bar has the keyboard focus. Hot-tracking is suspended while that
// is so.
bool CNavBarCtrl::FocusInChild() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != this && isAncestorOf(focus);
}

// UpdateFolder ignores -1, so clearing the hot folder repaints only the old button.
void CNavBarCtrl::HotTrackFolder(int folder) {
    if (FocusInChild() || folder == m_hotFolder)
        return;
    const int old = m_hotFolder;
    m_hotFolder = folder;
    UpdateFolder(old);
    UpdateFolder(folder);
}

// The itemHot handler can veto a new hot item. An index without a record becomes -1. The old and
// new frames are repainted only within ItemClip.
void CNavBarCtrl::HotTrackItem(int item, bool pressed) {
    if (FocusInChild())
        return;
    if (item == m_hotItem && pressed == m_itemPressedLook)
        return;
    // Clearing the hot item is not hot-tracking, so only a real item is reported.
    if (item >= 0 && !NotifyItem(&CNavBarCtrl::itemHot, item))
        return;
    const int old = m_hotItem;
    m_hotItem = GetItemRecord(item) ? item : -1;
    m_itemPressedLook = m_hotItem >= 0 && pressed;
    const QRegion clip = ItemClip();
    if (old >= 0)
        update(clip.intersected(ItemFrameRect(old)));
    if (m_hotItem >= 0)
        update(clip.intersected(ItemFrameRect(m_hotItem)));
}

// Repaints 5 px above and below the mark's rect for both the old and the new mark. A target of -1
// means no mark.
void CNavBarCtrl::SetInsertMark(int target) {
    if (target == m_press.mark)
        return;
    const auto markArea = [this](int t) { return InsertMarkRect(t).adjusted(0, -5, 0, 5); };
    if (m_press.mark >= 0)
        update(markArea(m_press.mark));
    m_press.mark = target;
    if (target >= 0)
        update(markArea(target));
}

// Frames are repainted only when clicks leave a frame, either through the flag or through
// flashing. The blink phase restarts off.
void CNavBarCtrl::SetLastClicked(int item) {
    const int old = m_lastClicked;
    m_lastClicked = item;
    if ((m_flags & NBS_CLICK_FRAME) || m_flashPeriod > 0) {
        m_blinkOn = false;
        if (old >= 0)
            UpdateItemFrame(old);
        UpdateItemFrame(item);
    }
}

// --- Mouse ---

void CNavBarCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // Recorded on every right-button press, whatever is under the cursor.
        m_rightHit = ClassifyPoint(pos); // what the remove command acts on
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const NavHit hit = ClassifyPoint(pos);
    // A press that arrives while another is still tracked is ignored.
    if (m_press.kind != Press::None)
        return; // another press is still being tracked
    m_press.pos = pos;
    switch (hit.kind) {
    case NavHitKind::Folder:
        PressFolder(hit.index);
        break;
    case NavHitKind::Item:
        PressItem(hit.index);
        break;
    case NavHitKind::UpArrow:
    case NavHitKind::DownArrow:
        PressArrow(hit.kind == NavHitKind::UpArrow);
        break;
    case NavHitKind::None:
        break;
    }
}

void CNavBarCtrl::PressFolder(int folder) {
    m_press.kind = Press::Folder;
    m_press.index = folder;
    m_press.look = true;
    UpdateFolder(folder);
}

void CNavBarCtrl::PressItem(int item) {
    m_press.kind = Press::Item;
    m_press.index = item;
    m_press.dragging = false;
    m_press.mark = -1;
    HotTrackItem(item, true);
}

// Nothing scrolls on the press itself, only on release or timer ticks.
void CNavBarCtrl::PressArrow(bool up) {
    m_press.kind = Press::Arrow;
    m_press.up = up;
    m_press.look = true;
    (up ? m_upPressed : m_downPressed) = true;
    update(up ? UpArrowRect() : DownArrowRect());
    m_arrowTimer.start(ArrowRepeatInterval, this);
}

void CNavBarCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Kept up to date so the arrow timer can check whether the cursor is still on the arrow.
    m_press.pos = pos;
    switch (m_press.kind) {
    case Press::None: {
        const NavHit hit = ClassifyPoint(pos);
        // The other kind's hot state is cleared first, so a folder and an item are never hot
        // together.
        if (hit.kind != NavHitKind::Folder)
            HotTrackFolder(-1);
        if (hit.kind != NavHitKind::Item)
            HotTrackItem(-1, false);
        if (hit.kind == NavHitKind::Folder)
            HotTrackFolder(hit.index);
        else if (hit.kind == NavHitKind::Item)
            HotTrackItem(hit.index, false);
        // Started on hover so the timer can notice when the cursor leaves the widget without
        // another move event.
        if ((hit.kind == NavHitKind::Folder || hit.kind == NavHitKind::Item) && !m_hotTimer.isActive())
            m_hotTimer.start(HotTrackInterval, this);
        break;
    }
    case Press::Folder: {
        // The index check covers folders removed while the button is held.
        const bool over = m_press.index < GetFolderCount() && FolderRect(m_press.index).contains(pos);
        if (over != m_press.look) {
            m_press.look = over;
            UpdateFolder(m_press.index);
        }
        break;
    }
    case Press::Item:
        MoveWhileItemPressed(pos);
        break;
    case Press::Arrow: {
        const bool up = m_press.up;
        const QRect arrow = up ? UpArrowRect() : DownArrowRect();
        const bool over = arrow.contains(pos);
        if (over != m_press.look) {
            m_press.look = over;
            (up ? m_upPressed : m_downPressed) = over;
            update(arrow);
        }
        break;
    }
    }
}

// Before a drag starts, the pressed look shows only while over the pressed item. Leaving every
// item starts a drag if NBS_ITEM_DRAGGING is set. During a drag the mark goes to the item under
// the cursor, to the end position below the last item, or is cleared.
void CNavBarCtrl::MoveWhileItemPressed(QPoint pos) {
    const int item = m_press.index;
    const NavHit hit = ClassifyPoint(pos);
    if (!m_press.dragging) {
        if (hit.kind == NavHitKind::Item && hit.index == item) {
            HotTrackItem(item, true);
        } else if (hit.kind == NavHitKind::Item) {
            HotTrackItem(item, false);
        } else if (m_flags & NBS_ITEM_DRAGGING) {
            m_press.dragging = true;
            HotTrackItem(item, true);
            NotifyItem(&CNavBarCtrl::dragStarted, item);
        }
        return;
    }
    if (hit.kind == NavHitKind::Item && hit.index != item)
        SetInsertMark(hit.index);
    else if (BelowLastItem(pos))
        SetInsertMark(GetItemCount());
    else
        SetInsertMark(-1);
}

void CNavBarCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_press.kind == Press::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    switch (m_press.kind) {
    case Press::Folder:
        ReleaseFolder(pos);
        break;
    case Press::Item:
        ReleaseItem(pos);
        break;
    case Press::Arrow:
        ReleaseArrow(pos);
        break;
    case Press::None:
        break;
    }
}

// The press is reset before opening a folder, so nothing painted from then on still sees a pressed
// button.
void CNavBarCtrl::ReleaseFolder(QPoint pos) {
    const int folder = m_press.index;
    const bool looked = m_press.look;
    m_press = Press{};
    if (looked)
        UpdateFolder(folder);
    const NavHit hit = ClassifyPoint(pos);
    if (hit.kind == NavHitKind::Folder && hit.index != m_openFolder)
        OpenFolder(hit.index);
    HotTrackItem(-1, false);
}

// A click needs release over the same, still existing item. The record is checked again after
// itemClicked because the handler may remove it. A drop targets another item, or count when
// released below the last one. itemDropped can refuse the move.
void CNavBarCtrl::ReleaseItem(QPoint pos) {
    const int item = m_press.index;
    const bool dragging = m_press.dragging;
    SetInsertMark(-1);
    m_press = Press{};
    HotTrackItem(-1, false);
    const NavHit hit = ClassifyPoint(pos);
    if (!dragging) {
        if (hit.kind == NavHitKind::Item && hit.index == item && GetItemRecord(item)) {
            if (NotifyItem(&CNavBarCtrl::itemClicked, item) && GetItemRecord(item))
                SetLastClicked(item);
        }
        return;
    }
    const int count = GetItemCount();
    NavBarNotifyRecord record;
    record.dragFrom = item;
    if (hit.kind == NavHitKind::Item && hit.index != item) {
        record.index = item;
        record.dragTo = hit.index;
    } else if (BelowLastItem(pos)) {
        record.index = count;
        record.dragTo = count;
    }
    if (record.dragTo >= 0) {
        if (const NavBarItem* it = GetItemRecord(item))
            record.text = it->text;
        if (Notify(&CNavBarCtrl::itemDropped, record))
            MoveItem(item, record.dragTo);
    }
    update();
}

// Scrolls one step only if released over the arrow that was pressed. The down arrow moves the list
// down.
void CNavBarCtrl::ReleaseArrow(QPoint pos) {
    const bool up = m_press.up;
    m_arrowTimer.stop();
    m_press = Press{};
    const bool over = (up ? UpArrowRect() : DownArrowRect()).contains(pos);
    m_upPressed = m_downPressed = false;
    if (over)
        ScrollStep(!up);
    update(ItemAreaRect());
}

void CNavBarCtrl::keyPressEvent(QKeyEvent* event) {
    // While a folder button or an arrow is held, keys other than Escape are swallowed.
    if ((m_press.kind == Press::Folder || m_press.kind == Press::Arrow) && event->key() != Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The hot timer clears both hot states and stops once the cursor is outside the widget. Arrow
// ticks scroll only while the last known cursor position is still on the arrow.
void CNavBarCtrl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hotTimer.timerId()) {
        if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
            HotTrackFolder(-1);
            HotTrackItem(-1, false);
            m_hotTimer.stop();
        }
    } else if (event->timerId() == m_arrowTimer.timerId()) {
        if (m_press.kind == Press::Arrow) {
            const bool up = m_press.up;
            if ((up ? UpArrowRect() : DownArrowRect()).contains(m_press.pos) && ScrollStep(!up))
                update(ItemAreaRect());
        }
    } else if (event->timerId() == m_blinkTimer.timerId()) {
        BlinkStep();
    } else {
        QWidget::timerEvent(event);
    }
}

void CNavBarCtrl::resizeEvent(QResizeEvent* event) {
    // The arrows may move with the new size, so any pressed look is dropped.
    m_upPressed = m_downPressed = false;
    PlaceChildWindows();
    QWidget::resizeEvent(event);
}

// Every folder's child widget is given the same item area, and only the open one is meant to be
// seen.
void CNavBarCtrl::PlaceChildWindows() {
    const QRect inside = ItemAreaRect();
    for (const NavBarFolder& folder : m_folders) {
        if (folder.child)
            folder.child->setGeometry(inside);
    }
}

} // namespace zorv
