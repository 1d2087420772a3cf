#pragma once

// The navigation bar: a stack of folder buttons, one of them open, whose items (icon and label)
// fill the space between the buttons above and below it. Everything the user does is reported
// to the owner, which may veto it by answering anything but 1.
//
// Typical owner:
//
//     class CMainFrame : public QMainWindow, public zorv::CNavBarOwner {
//         int OnNavBarNotify(int code, zorv::NavBarNotifyRecord& rec) override {
//             if (code == zorv::NBN_ITEM_CLICKED) showFormFor(m_nCurFolder, rec.index);
//             if (code == zorv::NBN_FOLDER_OPENING) m_nCurFolder = rec.index;
//             return 1;
//         }
//         ~CMainFrame() override { m_bClosing = true; m_wndNavBar->DestroyWindow(); }
//     };
//
//     bar->Create(splitter, QRect(), 0xE900, zorv::NBS_DEFAULT_FLAGS);
//     bar->SetBarColour(QColor(90, 110, 165));
//     bar->SetLabelColour(QColor(255, 255, 239));
//     bar->UseImageList(&m_ImageLarge, 2);     // CNavImageList(QSize(40, 40))
//     bar->UseImageList(&m_ImageSmall, 1);     // CNavImageList(QSize(16, 16))
//     int f = bar->AppendFolder(u"住 宿 管 理"_s, 1);
//     bar->PlaceItem(f, 1, u"住宿情况"_s, 2, 0);
//     bar->SetOwner(this);
//     bar->OpenFolder(1);
//
// The owner must outlive the bar, or call DestroyWindow() while it is still whole: the removal
// reports of destruction go to it.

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
    explicit CNavBarCtrl(QWidget* parent = nullptr);
    ~CNavBarCtrl() override;

    // --- Creation and ownership ---
    // Places the bar in `parent` at `rect` (an empty rect leaves the geometry to a layout),
    // names it after `id` and stores `flags`.
    virtual bool Create(QWidget* parent, const QRect& rect, int id, quint32 flags);
    virtual bool CreateEx(Qt::WindowFlags windowFlags, QWidget* parent, const QRect& rect, int id, quint32 flags);
    void SetOwner(CNavBarOwner* owner) { m_owner = owner; }
    CNavBarOwner* GetOwner() const { return m_owner; }
    // Reports every item and folder as removed (each item before its folder) and empties the
    // bar. Also done by the destructor; harmless to repeat.
    void DestroyWindow();

    // --- Image lists (which: 1 small, 2 large); not owned ---
    virtual void UseImageList(const CNavImageList* list, int which);
    virtual const CNavImageList* GetImageList(int which) const;
    virtual void SetFolderImageList(int folder, const CNavImageList* list, int which);
    virtual const CNavImageList* GetFolderImageList(int folder, int which) const;

    // --- Folders (an index outside the folders throws std::invalid_argument) ---
    virtual int AppendFolder(const QString& name, quint32 data);
    // A folder that shows `window` in the item area instead of items; the window is not owned.
    virtual int AddFolderWindow(const QString& name, QWidget* window, quint32 data);
    virtual bool DropFolder(int folder);
    virtual void OpenFolder(int folder);
    virtual int GetSelectedFolder() const { return m_selFolder; }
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
    QColor BarColour() const { return m_bgColour; }
    QColor LabelColour() const { return m_textColour; }
    bool IsBarColourSet() const { return m_bgSet; }
    bool IsLabelColourSet() const { return m_textSet; }
    virtual void SetFlashPeriod(int ms);
    int GetFlashPeriod() const { return m_flashPeriod; }
    virtual void SetAnimationValue(int value) { m_animValue = value; }
    virtual int GetAnimationValue() const { return m_animValue; }
    // The bar's own commands (NBC_*); returns whether `id` was one of them.
    bool HandleCommand(int id);

    // --- Geometry (client coordinates) ---
    static constexpr int FolderHeight = 22;
    virtual QRect FolderRect(int folder) const;
    virtual QRect ItemAreaRect() const;
    virtual QRect ItemRect(int item) const;
    virtual QRect IconRect(int item) const;
    virtual QRect LabelRect(int item) const;
    // kind 1 icon, 2 label, 3 both
    virtual QSize ItemExtent(int item, int kind) const;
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

    // --- Painting (state 0 normal, 1 pressed, 2 hot) ---
    virtual void PaintFolderButton(QPainter& painter, int folder, int state) const;
    virtual void PaintItem(QPainter& painter, int item) const;
    virtual void PaintItemFrame(QPainter& painter, int item, bool pressed) const;
    virtual void PaintInsertMark(QPainter& painter, int target) const;
    virtual void PaintOpenFolder(QPainter& painter) const;
    virtual void BlinkStep();
    virtual void AnimateFolderChange(int from, int to);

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
        int index = -1;        // folder, item, or arrow kind (2 up, 3 down)
        bool look = false;     // drawn pressed / pushed
        bool dragging = false; // item press turned into a drag
        int mark = -1;         // insertion mark target while dragging
        QPoint pos;            // last pointer position
    };

    int Notify(int code, NavBarNotifyRecord& record);
    int NotifyItem(int code, int item);
    void CheckFolder(int folder) const;
    NavBarFolder* OpenFolderRecord();
    const NavBarFolder* OpenFolderRecord() const;
    bool ShowsItems() const;
    const CNavImageList* FolderList(const NavBarFolder& folder, bool smallIcons) const;
    QSize ItemExtentIn(const NavBarFolder& folder, const NavBarItem& item, int kind, int insideWidth) const;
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
    void OnLabelEdited(int code, int index, const QString& text);
    bool FocusInChild() const;
    void PlaceChildWindows();
    int FolderState(int folder) const;
    void UpdateFolder(int folder);
    void UpdateItemFrame(int item);

    void PressFolder(int folder);
    void PressItem(int item);
    void PressArrow(int kind);
    void MoveWhileItemPressed(QPoint point);
    void ReleaseFolder(QPoint point);
    void ReleaseItem(QPoint point);
    void ReleaseArrow(QPoint point);

    // Geometry and look
    int m_selFolder = 0;
    int m_hotFolder = -1;
    int m_hotItem = -1;
    int m_lastClicked = -1;
    int m_firstVisible = 0;
    bool m_upPressed = false;
    bool m_downPressed = false;
    bool m_itemPressedLook = false;
    int m_flashPeriod = 0;
    bool m_blinkOn = false;
    int m_animValue = 10;
    int m_animFrom = -1; // folder-change animation in progress: from, to, progress 0..1
    int m_animTo = -1;
    qreal m_animProgress = 0;
    quint32 m_flags = NBS_DEFAULT_FLAGS;
    const CNavImageList* m_largeImages = nullptr;
    const CNavImageList* m_smallImages = nullptr;
    QColor m_bgColour;
    QColor m_textColour;
    bool m_bgSet = false;
    bool m_textSet = false;

    std::vector<NavBarFolder> m_folders;
    CNavBarOwner* m_owner = nullptr;
    bool m_destroying = false;
    NavHit m_rightHit;
    Press m_press;
    QBasicTimer m_hotTimer;   // timer 1
    QBasicTimer m_arrowTimer; // timer 2
    QBasicTimer m_blinkTimer; // timer 3
    QPointer<CNavEditItem> m_editor;
};

} // namespace zorv
