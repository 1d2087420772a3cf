#pragma once

// The navigation bar: a stack of folder buttons, one of them open, whose items (icon and label)
// fill the space between the buttons above and below it. Everything the user does is reported
// through the bar's signals, whose receivers may refuse it (NavBarNotifyRecord::refused).
//
// Typical owner:
//
//     auto* bar = new zorv::CNavBarCtrl(splitter);      // flags NBS_DEFAULT_FLAGS
//     bar->SetBarColour(QColor(90, 110, 165));
//     bar->SetLabelColour(QColor(255, 255, 239));
//     bar->UseImageList(&m_largeIcons, zorv::ImageSize::Large);   // CNavImageList(QSize(40, 40))
//     bar->UseImageList(&m_smallIcons, zorv::ImageSize::Small);   // CNavImageList(QSize(16, 16))
//     int f = bar->AppendFolder(u"住 宿 管 理"_s, 1);
//     bar->PlaceItem(f, 1, u"住宿情况"_s, 2, 0);
//     connect(bar, &zorv::CNavBarCtrl::itemClicked, this, [this](zorv::NavBarNotifyRecord& r) { ... });
//     bar->OpenFolder(1);
//
// The bar's destruction reports every item and folder as removed (each item before its
// folder): a receiver that goes first must disconnect.

#include "ui/navbar/CNavEditItem.h"
#include "ui/navbar/NavBarFolder.h"
#include "ui/navbar/NavBarTypes.h"

#include <QBasicTimer>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

namespace zorv {

class CNavImageList;

class CNavBarCtrl : public QWidget {
    Q_OBJECT

public:
    // A bar made without a parent is a window; made into a parent it is a plain child.
    explicit CNavBarCtrl(QWidget* parent = nullptr, quint32 flags = NBS_DEFAULT_FLAGS);
    // Reports every item and folder as removed, each item before its folder.
    ~CNavBarCtrl() override;

    // --- Image lists; not owned ---
    virtual void UseImageList(const CNavImageList* list, ImageSize size);
    virtual const CNavImageList* GetImageList(ImageSize size) const;
    virtual void SetFolderImageList(int folder, const CNavImageList* list, ImageSize size);
    virtual const CNavImageList* GetFolderImageList(int folder, ImageSize size) const;

    // --- Folders (an index outside the folders throws std::invalid_argument) ---
    virtual int AppendFolder(const QString& name, quint32 data);
    // A folder that shows `window` in the item area instead of items; the window is not owned.
    virtual int AddFolderWindow(const QString& name, QWidget* window, quint32 data);
    virtual bool DropFolder(int folder);
    virtual void OpenFolder(int folder);
    virtual int GetSelectedFolder() const { return m_openFolder; }
    virtual int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
    virtual quint32 GetFolderData(int folder) const;
    virtual QWidget* GetFolderChild(int folder) const;
    virtual QString GetFolderName(int folder) const;
    virtual void SetFolderName(int folder, const QString& name);
    virtual const NavBarFolder& GetFolderRecord(int folder) const;
    virtual void BeginFolderRename(int folder);

    // --- Items ---
    // Clamps `pos` (negative or past the end: the end); below the count the item goes right
    // after the item at `pos`, else it is appended. Returns the new item's index, -1 with no
    // folders at all.
    virtual int PlaceItem(int folder, int pos, const QString& text, int image, quint32 data);
    // The item accessors below act on the open folder; an index outside its items is ignored.
    virtual bool DropItem(int item);
    virtual int GetItemCount() const;
    virtual QString GetItemText(int item) const;
    virtual void SetItemText(int item, const QString& text);
    virtual int GetItemImage(int item) const;
    virtual void SetItemImage(int item, int image);
    virtual quint32 GetItemData(int item) const;
    virtual void SetItemData(int item, quint32 data);
    virtual const NavBarItem* GetItemRecord(int item) const;
    virtual void BeginItemRename(int item);

    // --- Look and behaviour ---
    virtual void ChangeFlags(quint32 remove, quint32 add);
    virtual quint32 GetFlags() const { return m_flags; }
    // folder -1: every folder, and the view of folders added later.
    virtual void SetIconView(bool smallIcons, int folder = -1);
    virtual bool IsSmallIconView(int folder) const;
    virtual void SetBarFont(const QFont& font);
    virtual QFont GetBarFont() const { return font(); }
    virtual void SetBarColour(const QColor& colour);
    virtual void SetLabelColour(const QColor& colour);
    QColor BarColour() const { return m_barColour; }
    QColor LabelColour() const { return m_labelColour; }
    bool IsBarColourSet() const { return m_barColourSet; }
    bool IsLabelColourSet() const { return m_labelColourSet; }
    virtual void SetFlashPeriod(int ms);
    int GetFlashPeriod() const { return m_flashPeriod; }
    virtual void SetAnimationValue(int value) { m_animationValue = value; }
    virtual int GetAnimationValue() const { return m_animationValue; }
    // The bar's own commands (NBC_*); returns whether `id` was one of them.
    bool HandleCommand(int id);

    // --- Geometry (client coordinates) ---
    static constexpr int FolderHeight = 22;
    virtual QRect FolderRect(int folder) const;
    virtual QRect ItemAreaRect() const;
    virtual QRect ItemRect(int item) const;
    virtual QRect IconRect(int item) const;
    virtual QRect LabelRect(int item) const;
    virtual QSize ItemExtent(int item, ItemPart part) const;
    QRect UpArrowRect() const;
    QRect DownArrowRect() const;
    bool UpArrowShown() const;
    bool DownArrowShown() const;
    // First and last fully visible item of the open folder (last < first when none fits).
    virtual std::pair<int, int> VisibleItemRange() const;
    virtual bool IsItemVisible(int item) const;
    // Target: an item position, the item count for the end.
    virtual QRect InsertMarkRect(int target) const;
    virtual NavHit ClassifyPoint(QPoint point) const;

    // --- State, for the owner and for tests ---
    int GetFirstVisibleItem() const { return m_firstVisible; }
    int GetHotFolder() const { return m_hotFolder; }
    int GetHotItem() const { return m_hotItem; }
    bool IsItemPressedLook() const { return m_itemPressedLook; }
    int GetLastClickedItem() const { return m_lastClicked; }
    int GetInsertMark() const { return m_press.mark; }
    bool IsUpArrowPressed() const { return m_upPressed; }
    bool IsDownArrowPressed() const { return m_downPressed; }
    bool IsFolderPressed(int folder) const;
    CNavEditItem* GetEditor() const { return m_editor; }

    // --- Tracking ---
    virtual void HotTrackItem(int item, bool pressed);
    virtual void HotTrackFolder(int folder);

    // --- Painting ---
    virtual void PaintFolderButton(QPainter& painter, int folder, ButtonLook look) const;
    virtual void PaintItem(QPainter& painter, int item) const;
    virtual void PaintItemFrame(QPainter& painter, int item, bool pressed) const;
    virtual void PaintInsertMark(QPainter& painter, int target) const;
    virtual void PaintOpenFolder(QPainter& painter) const;
    virtual void BlinkStep();
    virtual void AnimateFolderChange(int from, int to);

Q_SIGNALS:
    // Reports; a receiver may refuse the action by setting the record's `refused`.
    void itemClicked(zorv::NavBarNotifyRecord& record);      // index: item; refused: not the last clicked
    void itemTextEdited(zorv::NavBarNotifyRecord& record);   // index: item, text: the new text
    void folderTextEdited(zorv::NavBarNotifyRecord& record); // index: folder, text: the new text
    void itemDropped(zorv::NavBarNotifyRecord& record);      // dragFrom, dragTo; refused: stays
    void folderOpening(zorv::NavBarNotifyRecord& record);    // index: folder
    void itemHot(zorv::NavBarNotifyRecord& record);          // index: item; refused: not drawn hot
    void itemRemoving(zorv::NavBarNotifyRecord& record);     // index: item of the open folder
    void folderRemoving(zorv::NavBarNotifyRecord& record);   // index: folder
    void dragStarted(zorv::NavBarNotifyRecord& record);      // index: item; refusing changes nothing

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ItemGeometry {
        QRect item;
        QRect icon;
        QRect label;
    };
    // What a held left button is doing (Qt's implicit grab stands for the mouse capture).
    struct Press {
        enum Kind { None, Folder, Item, Arrow } kind = None;
        int index = -1;        // folder or item
        bool up = false;       // the arrow held is the up arrow
        bool look = false;     // drawn pressed / pushed
        bool dragging = false; // item press turned into a drag
        int mark = -1;         // insertion mark target while dragging
        QPoint pos;            // last pointer position
    };

    using Report = void (CNavBarCtrl::*)(NavBarNotifyRecord&);
    // Emits the report; true unless a receiver refused it.
    bool Notify(Report report, NavBarNotifyRecord& record);
    bool NotifyItem(Report report, int item);
    void ReportRemovals();
    void CheckFolder(int folder) const;
    NavBarFolder* OpenFolderRecord();
    const NavBarFolder* OpenFolderRecord() const;
    bool ShowsItems() const;
    const CNavImageList* FolderList(const NavBarFolder& folder, bool smallIcons) const;
    QSize ItemExtentIn(const NavBarFolder& folder, const NavBarItem& item, ItemPart part, int insideWidth) const;
    std::vector<ItemGeometry> Layout() const;
    int ArrowSide() const;
    QRect ItemFrameRect(const ItemGeometry& geometry) const;
    QRect ItemFrameRect(int item) const;
    QRegion ItemClip() const;
    bool BelowLastItem(QPoint point) const;
    bool ScrollStep(bool down);
    void SetInsertMark(int target);
    void SetLastClicked(int item);
    void MoveItem(int from, int to);
    void OnLabelEdited(CNavEditItem::Target target, int index, const QString& text);
    bool FocusInChild() const;
    void PlaceChildWindows();
    ButtonLook FolderLook(int folder) const;
    void UpdateFolder(int folder);
    void UpdateItemFrame(int item);

    void PressFolder(int folder);
    void PressItem(int item);
    void PressArrow(bool up);
    void MoveWhileItemPressed(QPoint point);
    void ReleaseFolder(QPoint point);
    void ReleaseItem(QPoint point);
    void ReleaseArrow(QPoint point);

    // Geometry and look
    int m_openFolder = 0;
    int m_hotFolder = -1;
    int m_hotItem = -1;
    int m_lastClicked = -1;
    int m_firstVisible = 0;
    bool m_upPressed = false;
    bool m_downPressed = false;
    bool m_itemPressedLook = false;
    int m_flashPeriod = 0;
    bool m_blinkOn = false;
    int m_animationValue = 10;
    int m_animFrom = -1; // folder-change animation in progress: from, to, progress 0..1
    int m_animTo = -1;
    qreal m_animProgress = 0;
    quint32 m_flags = NBS_DEFAULT_FLAGS;
    const CNavImageList* m_largeImages = nullptr;
    const CNavImageList* m_smallImages = nullptr;
    QColor m_barColour;
    QColor m_labelColour;
    bool m_barColourSet = false;
    bool m_labelColourSet = false;

    std::vector<NavBarFolder> m_folders;
    NavHit m_rightHit;
    Press m_press;
    QBasicTimer m_hotTimer;   // timer 1
    QBasicTimer m_arrowTimer; // timer 2
    QBasicTimer m_blinkTimer; // timer 3
    QPointer<CNavEditItem> m_editor;
};

} // namespace zorv
