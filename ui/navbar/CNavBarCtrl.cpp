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
    static const QColor colour = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    return colour;
}

const QColor& DefaultLabelColour() {
    static const QColor colour = QApplication::palette().color(QPalette::Active, QPalette::Base);
    return colour;
}

} // namespace

CNavBarCtrl::CNavBarCtrl(QWidget* parent)
    : QWidget(parent), m_bgColour(DefaultBarColour()), m_textColour(DefaultLabelColour()) {
    // The whole client area is painted off-screen; there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

CNavBarCtrl::~CNavBarCtrl() {
    // Only an owner given explicitly is told: a parent that is being torn down is no longer one.
    m_destroying = true;
    DestroyWindow();
}

bool CNavBarCtrl::Create(QWidget* parent, const QRect& rect, int id, quint32 flags) {
    // A bar made without a parent is a window; created into a parent it becomes a plain child.
    const Qt::WindowFlags kind = parent ? windowFlags() & ~Qt::WindowType_Mask : windowFlags();
    return CreateEx(kind, parent, rect, id, flags);
}

bool CNavBarCtrl::CreateEx(Qt::WindowFlags windowFlags, QWidget* parent, const QRect& rect, int id, quint32 flags) {
    setParent(parent, windowFlags);
    if (!rect.isEmpty())
        setGeometry(rect);
    setObjectName(QString::number(id));
    m_flags = flags;
    if (parent && parent->isVisible())
        show();
    return true;
}

void CNavBarCtrl::DestroyWindow() {
    if (m_editor)
        m_editor->Cancel();
    for (int f = 0; f < GetFolderCount(); ++f) {
        m_selFolder = f;
        const auto& items = m_folders[static_cast<size_t>(f)].items;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            NotifyItem(NBN_ITEM_REMOVING, i);
        NavBarNotifyRecord record;
        record.index = f;
        record.text = m_folders[static_cast<size_t>(f)].name;
        Notify(NBN_FOLDER_REMOVING, record);
    }
    m_folders.clear();
    m_selFolder = 0;
    m_hotFolder = m_hotItem = m_lastClicked = -1;
    m_firstVisible = 0;
    m_press = Press{};
    m_hotTimer.stop();
    m_arrowTimer.stop();
    m_blinkTimer.stop();
    if (!m_destroying)
        update();
}

// --- Notifications ---

int CNavBarCtrl::Notify(int code, NavBarNotifyRecord& record) {
    CNavBarOwner* owner = m_owner;
    if (!owner && !m_destroying)
        owner = dynamic_cast<CNavBarOwner*>(parentWidget());
    return owner ? owner->OnNavBarNotify(code, record) : 0;
}

int CNavBarCtrl::NotifyItem(int code, int item) {
    NavBarNotifyRecord record;
    record.index = item;
    if (const NavBarItem* it = GetItemRecord(item))
        record.text = it->text;
    return Notify(code, record);
}

void CNavBarCtrl::CheckFolder(int folder) const {
    if (folder < 0 || folder >= GetFolderCount())
        throw std::invalid_argument("navigation bar: folder index out of range");
}

NavBarFolder* CNavBarCtrl::OpenFolderRecord() {
    if (m_selFolder < 0 || m_selFolder >= GetFolderCount())
        return nullptr;
    return &m_folders[static_cast<size_t>(m_selFolder)];
}

const NavBarFolder* CNavBarCtrl::OpenFolderRecord() const {
    return const_cast<CNavBarCtrl*>(this)->OpenFolderRecord();
}

bool CNavBarCtrl::ShowsItems() const {
    const NavBarFolder* folder = OpenFolderRecord();
    return folder && !folder->child;
}

// --- Image lists ---

void CNavBarCtrl::UseImageList(const CNavImageList* list, int which) {
    if (which == 2)
        m_largeImages = list;
    else if (which == 1)
        m_smallImages = list;
    update();
}

const CNavImageList* CNavBarCtrl::GetImageList(int which) const {
    return which == 2 ? m_largeImages : which == 1 ? m_smallImages : nullptr;
}

void CNavBarCtrl::SetFolderImageList(int folder, const CNavImageList* list, int which) {
    CheckFolder(folder);
    NavBarFolder& f = m_folders[static_cast<size_t>(folder)];
    if (which == 2)
        f.largeImages = list;
    else if (which == 1)
        f.smallImages = list;
    if (folder == m_selFolder)
        update();
}

const CNavImageList* CNavBarCtrl::GetFolderImageList(int folder, int which) const {
    CheckFolder(folder);
    const NavBarFolder& f = m_folders[static_cast<size_t>(folder)];
    return which == 2 ? f.largeImages : which == 1 ? f.smallImages : nullptr;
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
        if (index == m_selFolder) {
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
    if (Notify(NBN_FOLDER_REMOVING, record) != 1)
        return false;
    CheckFolder(folder); // the owner may have changed the bar meanwhile
    const bool wasOpen = folder == m_selFolder;
    if (QWidget* child = m_folders[static_cast<size_t>(folder)].child)
        child->hide();
    m_folders.erase(m_folders.begin() + folder);
    // Folders after the removed one move up a place; the open one keeps being open.
    if (m_selFolder > folder)
        --m_selFolder;
    else if (wasOpen)
        m_selFolder = std::max(folder - 1, 0);
    if (wasOpen) {
        m_firstVisible = 0;
        m_lastClicked = -1;
        if (NavBarFolder* open = OpenFolderRecord(); open && open->child)
            open->child->show();
    }
    m_hotFolder = -1;
    m_hotItem = -1;
    PlaceChildWindows();
    update();
    return true;
}

void CNavBarCtrl::OpenFolder(int folder) {
    if (m_folders.empty())
        return;
    CheckFolder(folder);
    NavBarNotifyRecord record;
    record.index = folder;
    record.text = m_folders[static_cast<size_t>(folder)].name;
    if (Notify(NBN_FOLDER_OPENING, record) != 1)
        return;
    CheckFolder(folder);
    const int old = m_selFolder;
    if (const NavBarFolder* previous = OpenFolderRecord(); previous && previous->child)
        previous->child->hide();
    if ((m_flags & NBS_ANIMATED_OPEN) && old != folder && old >= 0 && old < GetFolderCount())
        AnimateFolderChange(old, folder);
    m_selFolder = folder;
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
    const int at = pos < count ? pos + 1 : count;
    items.insert(items.begin() + at, NavBarItem{image, data, text});
    if (folder == m_selFolder) {
        if (m_lastClicked >= at)
            ++m_lastClicked;
        m_hotItem = -1;
        update();
    }
    return at;
}

bool CNavBarCtrl::DropItem(int item) {
    if (!GetItemRecord(item))
        return false;
    if (NotifyItem(NBN_ITEM_REMOVING, item) != 1)
        return false;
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
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    // `to` names the item the moved one goes in front of (count: the end), before removal.
    const int dest = to > from ? to - 1 : to;
    NavBarItem moved = std::move(items[static_cast<size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + dest, std::move(moved));
    if (m_lastClicked == from) {
        m_lastClicked = dest;
    } else if (m_lastClicked >= 0) {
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
    if (m_editor)
        m_editor->Cancel();
    QRect rect = LabelRect(item);
    rect.setHeight(std::max(rect.height(), fontMetrics().height() + 6));
    rect.setWidth(std::max(rect.width(), 4 * fontMetrics().averageCharWidth()));
    m_editor = new CNavEditItem(this, NBN_ITEM_TEXT_EDITED, item, GetItemText(item), rect);
    connect(m_editor, &CNavEditItem::Edited, this, &CNavBarCtrl::OnLabelEdited);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CNavBarCtrl::BeginFolderRename(int folder) {
    CheckFolder(folder);
    if (m_editor)
        m_editor->Cancel();
    const QRect rect = FolderRect(folder).adjusted(1, 2, -1, -1);
    m_editor = new CNavEditItem(this, NBN_FOLDER_TEXT_EDITED, folder, GetFolderName(folder), rect);
    connect(m_editor, &CNavEditItem::Edited, this, &CNavBarCtrl::OnLabelEdited);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CNavBarCtrl::OnLabelEdited(int code, int index, const QString& text) {
    NavBarNotifyRecord record;
    record.index = index;
    record.text = text;
    record.isFolder = code == NBN_FOLDER_TEXT_EDITED;
    if (Notify(code, record) != 1)
        return;
    if (record.isFolder) {
        if (index >= 0 && index < GetFolderCount())
            SetFolderName(index, text);
    } else {
        SetItemText(index, text);
    }
}

// --- Look and behaviour ---

void CNavBarCtrl::ChangeFlags(quint32 remove, quint32 add) {
    m_flags = (m_flags & ~remove) | add;
    update();
}

void CNavBarCtrl::SetIconView(bool smallIcons, int folder) {
    if (folder == -1) {
        for (NavBarFolder& f : m_folders)
            f.smallIcons = smallIcons;
        m_flags = smallIcons ? (m_flags | NBS_SMALL_ICONS) : (m_flags & ~NBS_SMALL_ICONS);
    } else {
        CheckFolder(folder);
        m_folders[static_cast<size_t>(folder)].smallIcons = smallIcons;
    }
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
    m_bgColour = colour;
    m_bgSet = true;
    update();
}

void CNavBarCtrl::SetLabelColour(const QColor& colour) {
    m_textColour = colour;
    m_textSet = true;
    update();
}

void CNavBarCtrl::SetFlashPeriod(int ms) {
    m_flashPeriod = std::max(ms, 0);
    m_blinkOn = false;
    if (m_flashPeriod > 0)
        m_blinkTimer.start(m_flashPeriod, this);
    else
        m_blinkTimer.stop();
    if (m_lastClicked >= 0)
        UpdateItemFrame(m_lastClicked);
}

bool CNavBarCtrl::HandleCommand(int id) {
    switch (id) {
    case NBC_LARGE_ICONS:
    case NBC_SMALL_ICONS:
        if (!m_folders.empty())
            SetIconView(id == NBC_SMALL_ICONS, m_selFolder);
        return true;
    case NBC_REMOVE:
        if (m_rightHit.kind == NavHitKind::Item)
            DropItem(m_rightHit.index);
        else if (m_rightHit.kind == NavHitKind::Folder && m_rightHit.index < GetFolderCount())
            DropFolder(m_rightHit.index);
        m_rightHit = NavHit{};
        return true;
    default:
        return false;
    }
}

} // namespace zorv
