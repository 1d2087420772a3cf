/*
 * Keeps the navigation bar's state: a vector of folders, each holding items or a child window, and
 * the open-folder index, which the scroll, last-clicked and hot indices belong to. Mutators such
 * as DropFolder, OpenFolder, DropItem and OnLabelEdited first emit a report through Notify, which
 * returns false when a receiver set `refused`. After a report that goes through, they check their
 * indices again, because a receiver may have changed the bar. Folder accessors throw through
 * CheckFolder, while item accessors act on the open folder and ignore a bad index. Changes end
 * with update() so that painting follows the new state.
 */
#include "ui/navbar/CNavBarCtrl.h"

#include "ui/navbar/CNavEditItem.h"
#include "ui/navbar/CNavImageList.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <stdexcept>

namespace zorv {

namespace {

// The system colours the bar falls back on, read once.
const QColor& DefaultBarColour() {
    // Read on the first construction of a bar, so the QApplication must already exist; later
    // palette changes are not picked up.
    static const QColor colour = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    return colour;
}

const QColor& DefaultLabelColour() {
    static const QColor colour = QApplication::palette().color(QPalette::Active, QPalette::Base);
    return colour;
}

} // namespace

CNavBarCtrl::CNavBarCtrl(QWidget* parent, quint32 flags)
    : QWidget(parent), m_flags(flags), m_barColour(DefaultBarColour()), m_labelColour(DefaultLabelColour()) {
    // The whole client area is painted off-screen; there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Delivers mouse moves with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

CNavBarCtrl::~CNavBarCtrl() {
    if (m_editor)
        m_editor->Cancel();
    ReportRemovals();
}

void CNavBarCtrl::ReportRemovals() {
    // Reported as the open folder's items, folder by folder; the answers change nothing.
    for (int f = 0; f < GetFolderCount(); ++f) {
        // Each folder is made the open one in turn so that NotifyItem's GetItemRecord finds that
        // folder's item texts. The bar is being destroyed, so the change is not undone.
        m_openFolder = f;
        const auto& items = m_folders[static_cast<size_t>(f)].items;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            NotifyItem(&CNavBarCtrl::itemRemoving, i);
        NavBarNotifyRecord record;
        record.index = f;
        record.text = m_folders[static_cast<size_t>(f)].name;
        Notify(&CNavBarCtrl::folderRemoving, record);
    }
}

// --- Notifications ---

bool CNavBarCtrl::Notify(Report report, NavBarNotifyRecord& record) {
    (this->*report)(record);
    // Signals return nothing, so a refusal comes back through the record, which receivers called
    // during the emit may mark as refused.
    return !record.refused;
}

bool CNavBarCtrl::NotifyItem(Report report, int item) {
    NavBarNotifyRecord record;
    record.index = item;
    // An index outside the open folder's items is still reported, with empty text.
    if (const NavBarItem* it = GetItemRecord(item))
        record.text = it->text;
    return Notify(report, record);
}

void CNavBarCtrl::CheckFolder(int folder) const {
    if (folder < 0 || folder >= GetFolderCount())
        throw std::invalid_argument("navigation bar: folder index out of range");
}

NavBarFolder* CNavBarCtrl::OpenFolderRecord() {
    // Also covers a bar with no folders, where m_openFolder is still 0 but the vector is empty.
    if (m_openFolder < 0 || m_openFolder >= GetFolderCount())
        return nullptr;
    return &m_folders[static_cast<size_t>(m_openFolder)];
}

const NavBarFolder* CNavBarCtrl::OpenFolderRecord() const {
    // Reuses the non-const overload's range check; the cast only lets it call that code.
    return const_cast<CNavBarCtrl*>(this)->OpenFolderRecord();
}

bool CNavBarCtrl::ShowsItems() const {
    const NavBarFolder* folder = OpenFolderRecord();
    // A folder with a child window shows that window instead of its items.
    return folder && !folder->child;
}

// --- Image lists ---

void CNavBarCtrl::UseImageList(const CNavImageList* list, ImageSize size) {
    (size == ImageSize::Large ? m_largeImages : m_smallImages) = list;
    update();
}

const CNavImageList* CNavBarCtrl::GetImageList(ImageSize size) const {
    return size == ImageSize::Large ? m_largeImages : m_smallImages;
}

void CNavBarCtrl::SetFolderImageList(int folder, const CNavImageList* list, ImageSize size) {
    CheckFolder(folder);
    NavBarFolder& f = m_folders[static_cast<size_t>(folder)];
    (size == ImageSize::Large ? f.largeImages : f.smallImages) = list;
    if (folder == m_openFolder)
        update();
}

const CNavImageList* CNavBarCtrl::GetFolderImageList(int folder, ImageSize size) const {
    CheckFolder(folder);
    const NavBarFolder& f = m_folders[static_cast<size_t>(folder)];
    return size == ImageSize::Large ? f.largeImages : f.smallImages;
}

const CNavImageList* CNavBarCtrl::FolderList(const NavBarFolder& folder, bool smallIcons) const {
    if (smallIcons)
        return folder.smallImages ? folder.smallImages : m_smallImages;
    return folder.largeImages ? folder.largeImages : m_largeImages;
}

// --- Folders ---

int CNavBarCtrl::AppendFolder(const QString& name, quint32 data) {
    NavBarFolder folder;
    folder.name = name;
    folder.data = data;
    // New folders take the bar-wide small-icon flag, which SetIconView with folder -1 keeps in
    // step.
    folder.smallIcons = (m_flags & NBS_SMALL_ICONS) != 0;
    m_folders.push_back(std::move(folder));
    update();
    return GetFolderCount() - 1;
}

int CNavBarCtrl::AddFolderWindow(const QString& name, QWidget* window, quint32 data) {
    const int index = AppendFolder(name, data);
    NavBarFolder& folder = m_folders.back();
    folder.child = window;
    if (window) {
        window->setParent(this);
        // Only the folder at the open index is shown; for example, the first folder appended gets
        // index 0, which equals the initial m_openFolder.
        if (index == m_openFolder) {
            window->setGeometry(ItemAreaRect());
            window->show();
        } else {
            window->hide();
        }
    }
    PlaceChildWindows();
    return index;
}

bool CNavBarCtrl::DropFolder(int folder) {
    CheckFolder(folder);
    NavBarNotifyRecord record;
    record.index = folder;
    record.text = m_folders[static_cast<size_t>(folder)].name;
    if (!Notify(&CNavBarCtrl::folderRemoving, record))
        return false;
    CheckFolder(folder); // a receiver may have changed the bar meanwhile
    // Read after the re-check, since a receiver may have opened another folder in the meantime.
    const bool wasOpen = folder == m_openFolder;
    if (QWidget* child = m_folders[static_cast<size_t>(folder)].child)
        child->hide();
    // Example with folders 0 to 3. If folder 2 is open and folder 1 is dropped, the open index
    // becomes 1, which is the same folder. If the open folder 2 is dropped, the previous folder 1
    // opens. If the only folder is dropped, the index stays 0 over an empty vector, and
    // OpenFolderRecord returns null.
    m_folders.erase(m_folders.begin() + folder);
    // Folders after the removed one move up a place; the open one keeps being open.
    if (m_openFolder > folder)
        --m_openFolder;
    else if (wasOpen)
        m_openFolder = std::max(folder - 1, 0);
    // A different folder is now open, so the scroll position and last click start fresh, and its
    // child window, if it has one, is shown.
    if (wasOpen) {
        m_firstVisible = 0;
        m_lastClicked = -1;
        if (NavBarFolder* open = OpenFolderRecord(); open && open->child)
            open->child->show();
    }
    // Hot indices could now name a different folder or item, so they are cleared.
    m_hotFolder = -1;
    m_hotItem = -1;
    PlaceChildWindows();
    update();
    return true;
}

void CNavBarCtrl::OpenFolder(int folder) {
    // With no folders this does nothing instead of throwing.
    if (m_folders.empty())
        return;
    CheckFolder(folder);
    NavBarNotifyRecord record;
    record.index = folder;
    record.text = m_folders[static_cast<size_t>(folder)].name;
    if (!Notify(&CNavBarCtrl::folderOpening, record))
        return;
    CheckFolder(folder);
    const int old = m_openFolder;
    // m_openFolder still names the old folder here, so it is that folder's window that gets
    // hidden.
    if (const NavBarFolder* previous = OpenFolderRecord(); previous && previous->child)
        previous->child->hide();
    // Animates only when NBS_ANIMATED_OPEN is set, the folder really changes and the old index is
    // valid. The call comes before m_openFolder changes.
    if ((m_flags & NBS_ANIMATED_OPEN) && old != folder && old >= 0 && old < GetFolderCount())
        AnimateFolderChange(old, folder);
    // Reopening the open folder still resets its scroll, click, hot and pressed state.
    m_openFolder = folder;
    m_firstVisible = 0;
    m_lastClicked = -1;
    m_hotItem = -1;
    m_itemPressedLook = false;
    if (QWidget* child = m_folders[static_cast<size_t>(folder)].child) {
        child->setGeometry(ItemAreaRect());
        child->show();
    }
    update();
}

quint32 CNavBarCtrl::GetFolderData(int folder) const {
    CheckFolder(folder);
    return m_folders[static_cast<size_t>(folder)].data;
}

QWidget* CNavBarCtrl::GetFolderChild(int folder) const {
    CheckFolder(folder);
    return m_folders[static_cast<size_t>(folder)].child;
}

QString CNavBarCtrl::GetFolderName(int folder) const {
    CheckFolder(folder);
    return m_folders[static_cast<size_t>(folder)].name;
}

void CNavBarCtrl::SetFolderName(int folder, const QString& name) {
    CheckFolder(folder);
    m_folders[static_cast<size_t>(folder)].name = name;
    UpdateFolder(folder);
}

const NavBarFolder& CNavBarCtrl::GetFolderRecord(int folder) const {
    CheckFolder(folder);
    return m_folders[static_cast<size_t>(folder)];
}

// --- Items ---

int CNavBarCtrl::PlaceItem(int folder, int pos, const QString& text, int image, quint32 data) {
    if (m_folders.empty())
        return -1;
    CheckFolder(folder);
    auto& items = m_folders[static_cast<size_t>(folder)].items;
    const int count = static_cast<int>(items.size());
    if (pos < 0 || pos > count)
        pos = count;
    // Example with 3 items: pos 1 gives index 2, just after item 1; pos 3 or -1 gives index 3, the
    // end; with an empty folder, pos becomes 0 and the index is 0.
    const int at = pos < count ? pos + 1 : count;
    items.insert(items.begin() + at, NavBarItem{image, data, text});
    // m_lastClicked and m_hotItem belong to the open folder, so only an insertion there moves
    // them. An insertion at or before the last clicked item pushes it down by one.
    if (folder == m_openFolder) {
        if (m_lastClicked >= at)
            ++m_lastClicked;
        m_hotItem = -1;
        update();
    }
    return at;
}

bool CNavBarCtrl::DropItem(int item) {
    // Receivers are told only about items that exist.
    if (!GetItemRecord(item))
        return false;
    if (!NotifyItem(&CNavBarCtrl::itemRemoving, item))
        return false;
    // The receiver may have changed folders or items, so the index is checked again against the
    // open folder.
    NavBarFolder* folder = OpenFolderRecord();
    if (!folder || item >= static_cast<int>(folder->items.size()))
        return false;
    folder->items.erase(folder->items.begin() + item);
    if (m_lastClicked == item)
        m_lastClicked = -1;
    else if (m_lastClicked > item)
        --m_lastClicked; // keep pointing at the same item
    m_hotItem = -1;
    m_itemPressedLook = false;
    // Example: with 5 items and the first visible item at 4, a drop leaves 4 items, and the first
    // visible item is clamped to 3. An emptied folder gives 0.
    m_firstVisible = std::clamp(m_firstVisible, 0, std::max(0, static_cast<int>(folder->items.size()) - 1));
    update();
    return true;
}

int CNavBarCtrl::GetItemCount() const {
    const NavBarFolder* folder = OpenFolderRecord();
    return folder ? static_cast<int>(folder->items.size()) : 0;
}

const NavBarItem* CNavBarCtrl::GetItemRecord(int item) const {
    const NavBarFolder* folder = OpenFolderRecord();
    if (!folder || item < 0 || item >= static_cast<int>(folder->items.size()))
        return nullptr;
    return &folder->items[static_cast<size_t>(item)];
}

QString CNavBarCtrl::GetItemText(int item) const {
    const NavBarItem* it = GetItemRecord(item);
    return it ? it->text : QString();
}

void CNavBarCtrl::SetItemText(int item, const QString& text) {
    // The const lookup supplies the range check; the record lives in m_folders, which this
    // non-const method may change.
    if (auto* it = const_cast<NavBarItem*>(GetItemRecord(item))) {
        it->text = text;
        update(ItemAreaRect());
    }
}

int CNavBarCtrl::GetItemImage(int item) const {
    const NavBarItem* it = GetItemRecord(item);
    return it ? it->image : -1;
}

void CNavBarCtrl::SetItemImage(int item, int image) {
    if (auto* it = const_cast<NavBarItem*>(GetItemRecord(item))) {
        it->image = image;
        update(ItemAreaRect());
    }
}

quint32 CNavBarCtrl::GetItemData(int item) const {
    const NavBarItem* it = GetItemRecord(item);
    return it ? it->data : 0;
}

void CNavBarCtrl::SetItemData(int item, quint32 data) {
    if (auto* it = const_cast<NavBarItem*>(GetItemRecord(item)))
        it->data = data;
}

void CNavBarCtrl::MoveItem(int from, int to) {
    NavBarFolder* folder = OpenFolderRecord();
    if (!folder)
        return;
    auto& items = folder->items;
    const int count = static_cast<int>(items.size());
    // `from` must name an item, while `to` may also equal the count, meaning the end.
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    // `to` names the item the moved one goes in front of (count: the end), before removal.
    const int dest = to > from ? to - 1 : to;
    // Example with 5 items: from 1 to 4 gives dest 3, so the item ends up just before the old item
    // 4. From 3 to 1 gives dest 1.
    NavBarItem moved = std::move(items[static_cast<size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + dest, std::move(moved));
    if (m_lastClicked == from) {
        m_lastClicked = dest;
    } else if (m_lastClicked >= 0) {
        // The index is first moved past the removal, then past the insertion. Example: from 1,
        // dest 3, last clicked 4: shifted becomes 3, which is at or past dest, so it ends as 4,
        // the same item.
        int shifted = m_lastClicked > from ? m_lastClicked - 1 : m_lastClicked;
        if (shifted >= dest)
            ++shifted;
        m_lastClicked = shifted;
    }
}

// --- In-place renaming ---

void CNavBarCtrl::BeginItemRename(int item) {
    if (!GetItemRecord(item))
        return;
    // Keeps at most one editor. m_editor is a QPointer, so it reads null once the editor has been
    // deleted.
    if (m_editor)
        m_editor->Cancel();
    QRect rect = LabelRect(item);
    // Enlarged to at least one text line plus 6 pixels and four average characters wide, so a
    // short or empty label still gets a usable editor.
    rect.setHeight(std::max(rect.height(), fontMetrics().height() + 6));
    rect.setWidth(std::max(rect.width(), 4 * fontMetrics().averageCharWidth()));
    m_editor = new CNavEditItem(this, CNavEditItem::Target::Item, item, GetItemText(item), rect);
    connect(m_editor, &CNavEditItem::Edited, this, &CNavBarCtrl::OnLabelEdited);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CNavBarCtrl::BeginFolderRename(int folder) {
    CheckFolder(folder);
    if (m_editor)
        m_editor->Cancel();
    // The editor sits inside the folder button, inset by a pixel or two at each edge.
    const QRect rect = FolderRect(folder).adjusted(1, 2, -1, -1);
    m_editor = new CNavEditItem(this, CNavEditItem::Target::Folder, folder, GetFolderName(folder), rect);
    connect(m_editor, &CNavEditItem::Edited, this, &CNavBarCtrl::OnLabelEdited);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CNavBarCtrl::OnLabelEdited(CNavEditItem::Target target, int index, const QString& text) {
    NavBarNotifyRecord record;
    record.index = index;
    record.text = text;
    record.isFolder = target == CNavEditItem::Target::Folder;
    // Receivers see the new text before it is applied and may refuse it.
    if (!Notify(record.isFolder ? &CNavBarCtrl::folderTextEdited : &CNavBarCtrl::itemTextEdited, record))
        return;
    if (record.isFolder) {
        // The folder may have gone while the editor was open; SetItemText does its own range
        // check.
        if (index >= 0 && index < GetFolderCount())
            SetFolderName(index, text);
    } else {
        SetItemText(index, text);
    }
}

// --- Look and behaviour ---

void CNavBarCtrl::ChangeFlags(quint32 remove, quint32 add) {
    // Removal happens before addition, so a flag named in both ends up set.
    m_flags = (m_flags & ~remove) | add;
    update();
}

void CNavBarCtrl::SetIconView(bool smallIcons, int folder) {
    if (folder == -1) {
        for (NavBarFolder& f : m_folders)
            f.smallIcons = smallIcons;
        // With -1, the bar-wide flag changes too, so folders appended later follow.
        m_flags = smallIcons ? (m_flags | NBS_SMALL_ICONS) : (m_flags & ~NBS_SMALL_ICONS);
    } else {
        CheckFolder(folder);
        m_folders[static_cast<size_t>(folder)].smallIcons = smallIcons;
    }
    // The item sizes change with the view, so scrolling restarts from the top.
    m_firstVisible = 0;
    m_hotItem = -1;
    update();
}

bool CNavBarCtrl::IsSmallIconView(int folder) const {
    CheckFolder(folder);
    return m_folders[static_cast<size_t>(folder)].smallIcons;
}

void CNavBarCtrl::SetBarFont(const QFont& font) {
    setFont(font);
    update();
}

void CNavBarCtrl::SetBarColour(const QColor& colour) {
    m_barColour = colour;
    m_barColourSet = true;
    update();
}

void CNavBarCtrl::SetLabelColour(const QColor& colour) {
    m_labelColour = colour;
    m_labelColourSet = true;
    update();
}

void CNavBarCtrl::SetFlashPeriod(int ms) {
    // A negative period is treated as 0, which stops the blink timer.
    m_flashPeriod = std::max(ms, 0);
    m_blinkOn = false;
    if (m_flashPeriod > 0)
        m_blinkTimer.start(m_flashPeriod, this);
    else
        m_blinkTimer.stop();
    // The blink phase was reset, so the last clicked item's frame is redrawn.
    if (m_lastClicked >= 0)
        UpdateItemFrame(m_lastClicked);
}

bool CNavBarCtrl::HandleCommand(int id) {
    switch (id) {
    case NBC_LARGE_ICONS:
    case NBC_SMALL_ICONS:
        // Applies to the open folder only, and does nothing when there are no folders.
        if (!m_folders.empty())
            SetIconView(id == NBC_SMALL_ICONS, m_openFolder);
        return true;
    case NBC_REMOVE:
        // Removes whatever m_rightHit names, and the folder count check covers folders dropped
        // since the hit was taken.
        if (m_rightHit.kind == NavHitKind::Item)
            DropItem(m_rightHit.index);
        else if (m_rightHit.kind == NavHitKind::Folder && m_rightHit.index < GetFolderCount())
            DropFolder(m_rightHit.index);
        // Cleared so that repeating the command removes nothing more.
        m_rightHit = NavHit{};
        return true;
    default:
        // Any other id is left to the caller.
        return false;
    }
}

} // namespace zorv
