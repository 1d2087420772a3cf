/*
 * Qt Test cases for the navigation bar widget, CNavBarCtrl, filled with the program's eight
 * folders and their items. Most cases build a Fixture, which makes a bar with icons, fonts and
 * colours, attaches a RecordingOwner to every notification signal and then clears the reports. The
 * cases then call the bar's API or drive it with synthetic mouse and key events, and compare
 * geometry, state getters and the recorded reports. Receivers answer a notification by setting the
 * record's refused flag; the RecordingOwner's per-code answers map decides whether it refuses.
 * Cases that show the bar park the cursor first so that hot tracking starts from a known state.
 */
#include "ui/navbar/CNavBarCtrl.h"
#include "ui/navbar/CNavImageList.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QtTest>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace zorv;

namespace zorv {
// Lets QCOMPARE print a NavHit when a comparison fails. It lives in namespace zorv so that
// argument-dependent lookup finds it next to NavHit.
char* toString(const NavHit& hit) {
    // QTest::toString returns a heap string that the test framework frees after printing it.
    return QTest::toString(QStringLiteral("{kind %1, index %2}").arg(static_cast<int>(hit.kind)).arg(hit.index));
}
} // namespace zorv

namespace {

// The bar's reports, one per signal.
enum Code : int {
    // Numbering starts at 1, so ItemHot is 6. The filter without6 relies on that value.
    ItemClicked = 1,
    ItemTextEdited,
    FolderTextEdited,
    ItemDropped,
    FolderOpening,
    ItemHot,
    ItemRemoving,
    FolderRemoving,
    DragStarted,
};

// Every report as a receiver saw it, answered from a script (accepted unless told otherwise:
// any answer but 1 refuses).
struct Report {
    // One of the Code values, naming the signal that produced this report.
    int code;
    int index;
    int dragFrom;
    int dragTo;
    QString text;
    // Copied from the record's isFolder. The label editor case expects it to be true only for
    // folder renames.
    bool isFolder;
    // Defaulted equality lets whole report lists be compared with QCOMPARE.
    bool operator==(const Report&) const = default;
};

// Stands in for the bar's owner. It records every notification in arrival order and answers each
// one from the answers map.
class RecordingOwner {
public:
    // Every report in the order the signals fired, including the frequent ItemHot ones.
    QList<Report> reports;
    // Answers keyed by Code. A code that is missing is accepted, and any value other than 1 makes
    // answer() set refused.
    std::map<int, int> answers;

    // Connects one lambda per signal, capturing the code, so a single handler can tell the nine
    // signals apart.
    void listenTo(CNavBarCtrl& bar) {
        using Signal = void (CNavBarCtrl::*)(NavBarNotifyRecord&);
        const std::pair<Code, Signal> signals[] = {
            {ItemClicked, &CNavBarCtrl::itemClicked},           {ItemTextEdited, &CNavBarCtrl::itemTextEdited},
            {FolderTextEdited, &CNavBarCtrl::folderTextEdited}, {ItemDropped, &CNavBarCtrl::itemDropped},
            {FolderOpening, &CNavBarCtrl::folderOpening},       {ItemHot, &CNavBarCtrl::itemHot},
            {ItemRemoving, &CNavBarCtrl::itemRemoving},         {FolderRemoving, &CNavBarCtrl::folderRemoving},
            {DragStarted, &CNavBarCtrl::dragStarted},
        };
        // m_context is the connection context, so destroying this recorder drops all nine
        // connections.
        for (const auto& [code, signal] : signals)
            QObject::connect(&bar, signal, &m_context, [this, code](NavBarNotifyRecord& r) { answer(code, r); });
    }
    // The reports without the hot-tracking ones, which come with nearly every move.
    QList<Report> without6() const {
        QList<Report> out;
        for (const Report& r : reports) {
            if (r.code != ItemHot)
                out.push_back(r);
        }
        return out;
    }
    // Gives just the codes of the filtered reports, for order checks such as DragStarted followed
    // by ItemDropped.
    QList<int> codes() const {
        QList<int> out;
        for (const Report& r : without6())
            out.append(r.code);
        return out;
    }

private:
    // Records the report before deciding the answer. It only ever sets refused and never clears
    // it, so a refusal by any other receiver still stands.
    void answer(int code, NavBarNotifyRecord& r) {
        reports.push_back({code, r.index, r.dragFrom, r.dragTo, r.text, r.isFolder});
        const auto it = answers.find(code);
        // An answer of 1 accepts, the same as having no entry at all.
        if (it != answers.end() && it->second != 1)
            r.refused = true;
    }

    // Declared last, so it is destroyed first. The connections go before reports and answers, and
    // no lambda can write into a destroyed list.
    QObject m_context; // the connections end with the recorder
};

// The program's navigation: folder name, then (requested position, text, image) per item.
struct PlacedItem {
    // The requested position passed to PlaceItem, not the final index. The placement rule maps it,
    // as placeItemRule checks.
    int pos;
    const char16_t* text;
    // Index into the fixture's image lists. The largest used is 19, and the fixture adds 21 icons,
    // indexes 0 to 20.
    int image;
};
struct ProgramFolder {
    const char16_t* name;
    std::vector<PlacedItem> items;
};

// Function-local static, built once on first use and shared by the fixture and every expectation.
const std::vector<ProgramFolder>& programFolders() {
    // Under the placement rule every item here ends in listing order. For example, the three pos-1
    // items land at index 0 (empty folder), then 1 (count 1, append), then 2 (1+1 equals count 2,
    // append).
    static const std::vector<ProgramFolder> folders = {
        {u"房 间 管 理", {{1, u"房间录入", 0}, {2, u"信息修改", 1}}},
        {u"住 宿 管 理",
         {{1, u"住宿情况", 2}, {2, u"办理入住", 3}, {3, u"调换房间", 4}, {4, u"办理迁出", 5}, {5, u"批量删除", 19}}},
        {u"信 息 查 询", {{0, u"人物查询", 6}, {1, u"房间查询", 7}}},
        {u"数 据 统 计", {{1, u"人数统计", 9}, {1, u"房间统计", 8}}},
        {u"调 房 记 录", {{1, u"查看记录", 10}}},
        {u"费 用 管 理", {{0, u"设置标准", 16}, {1, u"水电费", 11}, {3, u"水电统计", 17}}},
        {u"财 产 管 理", {{1, u"维修登记", 13}, {1, u"公有查询", 14}, {1, u"私有查询", 2}}},
        {u"违 纪 管 理", {{0, u"违纪登记", 18}, {1, u"违纪处理", 19}}},
    };
    return folders;
}

// Shorthand used for the UTF-16 literals in data tables and expectations.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Pixel-sized, so that label widths and line heights from QFontMetrics match what the bar lays
// out. initTestCase checks that the family is installed.
QFont barFont() {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    return font;
}

// Real pictures: a coloured tile with a white disc, different for every index.
QPixmap makeIcon(int index) {
    // Drawn at 64×64 regardless of list size. Each CNavImageList is built with its own size, 40 or
    // 16, for the icons the bar draws.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue steps by 37 degrees. Because 37 and 360 share no factor, indexes 0 to 20 all get
    // distinct hues; index 10, for example, gives 370 % 360 = 10.
    p.setBrush(QColor::fromHsv((index * 37) % 360, 200, 200));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(2, 2, 60, 60), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(20, 20, 24, 24));
    return pixmap;
}

// The bar as the main window fills it, with a recording owner.
struct Fixture {
    // Both image lists are members, so they outlive the bar that only points at them. bar is
    // declared later, so it is destroyed before them.
    CNavImageList large{QSize(40, 40)};
    CNavImageList small{QSize(16, 16)};
    RecordingOwner owner;
    // Held by pointer so that destruction cases can reset it while the owner is still alive.
    std::unique_ptr<CNavBarCtrl> bar;

    // Pass show = false for cases that only need geometry or API results, with no window, focus or
    // painting.
    explicit Fixture(QSize size = QSize(200, 640), quint32 flags = NBS_DEFAULT_FLAGS, bool show = true)
        : bar(std::make_unique<CNavBarCtrl>(nullptr, flags)) {
        // 21 icons per list, more than the largest image index in programFolders.
        for (int i = 0; i < 21; ++i) {
            small.Add(makeIcon(i));
            large.Add(makeIcon(i));
        }
        bar->setGeometry(QRect(QPoint(0, 0), size));
        bar->SetBarFont(barFont());
        bar->SetBarColour(QColor(90, 110, 165));
        bar->SetLabelColour(QColor(255, 255, 239));
        // The image lists are attached before any folder is added, so items placed with image
        // indexes refer to pictures that already exist.
        bar->UseImageList(&large, ImageSize::Large);
        bar->UseImageList(&small, ImageSize::Small);
        const auto& folders = programFolders();
        for (size_t f = 0; f < folders.size(); ++f) {
            // A folder's data is its position in the listing, which programFillOrder checks.
            const int index = bar->AppendFolder(s(folders[f].name), static_cast<quint32>(f));
            for (const PlacedItem& item : folders[f].items)
                bar->PlaceItem(index, item.pos, s(item.text), item.image, 0);
        }
        // Connected before OpenFolder(1), so any report from the opening is caught. The reports
        // are cleared at the end anyway.
        owner.listenTo(*bar);
        // Every case starts with folder 1 open, which has five items, unless it opens another one.
        bar->OpenFolder(1);
        // Keep the pointer of earlier cases from hot-tracking this bar.
        QCursor::setPos(QPoint(3000, 3000));
        if (show) {
            bar->show();
            bar->activateWindow();
            // A window that is never exposed would give meaningless pixel and focus checks, so the
            // whole run stops here.
            if (!QTest::qWaitForWindowExposed(bar.get()))
                qFatal("bar not exposed");
        }
        // Drops reports made while the fixture was built, so each case sees only its own.
        owner.reports.clear();
    }

    QPoint iconCentre(int item) const { return bar->IconRect(item).center(); }
    QPoint folderCentre(int folder) const { return bar->FolderRect(folder).center(); }
    // Where no item is: the left margin of the item area, level with an icon.
    QPoint emptySpot() const { return QPoint(2, bar->IconRect(0).center().y()); }
    QStringList itemTexts() const {
        QStringList out;
        for (int i = 0; i < bar->GetItemCount(); ++i)
            out.append(bar->GetItemText(i));
        return out;
    }
    // The press, move and release helpers post to the bar at local coordinates with the left
    // button and no modifiers.
    void press(QPoint p) { QTest::mousePress(bar.get(), Qt::LeftButton, {}, p); }
    void move(QPoint p) { QTest::mouseMove(bar.get(), p); }
    void release(QPoint p) { QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, p); }
};

// Printing form for Report in QCOMPARE failures, found by lookup in this anonymous namespace.
char* toString(const Report& r) {
    return QTest::toString(QStringLiteral("{code %1, index %2, from %3, to %4, \"%5\", folder %6}")
                               .arg(r.code)
                               .arg(r.index)
                               .arg(r.dragFrom)
                               .arg(r.dragTo)
                               .arg(r.text)
                               .arg(r.isFolder));
}

// Types text as key presses carrying it (QTest's key clicks know only ASCII).
void typeText(QWidget* widget, const QString& text) {
    // Key_unknown carries no key code, so the editor has only the event text to insert. sendEvent
    // delivers each event at once.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Builds the report expected from an accepted click: no drag positions and not a folder.
Report clicked(int item, const char16_t* text) {
    return {ItemClicked, item, -1, -1, s(text), false};
}

} // namespace

class TestNavBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placeItemRule_data();
    void placeItemRule();
    void programFillOrder();
    void folderIndexOutOfRange();
    void createdIntoParentIsChild();
    void folderGeometry_data();
    void folderGeometry();
    void itemGeometry_data();
    void itemGeometry();
    void classifyPoint_data();
    void classifyPoint();
    void arrowsAndHitTesting();
    void clickAcceptedOrVetoed_data();
    void clickAcceptedOrVetoed();
    void pressLeaveReturnRelease_data();
    void pressLeaveReturnRelease();
    void releaseElsewhereReportsNothing_data();
    void releaseElsewhereReportsNothing();
    void folderPressOpensFolderUnderPointer_data();
    void folderPressOpensFolderUnderPointer();
    void dragAndDrop_data();
    void dragAndDrop();
    void insertionMarkFollowsPointer();
    void scrollArrowHeld();
    void scrollArrowClickAndKeys();
    void hotTracking();
    void hotTrackingVetoed();
    void removal();
    void dropFolderKeepsOpenFolder();
    void destructionReportsItemsBeforeFolders();
    void labelEditor_data();
    void labelEditor();
    void iconViewSwitchAndCommands();
    void paintsFinishedControl();
};

// If the font fell back to another family, every width and height computed from barFont() could
// differ from the bar's layout.
void TestNavBar::initTestCase() {
    const QFontInfo info(barFont());
    QVERIFY2(info.family().contains(QStringLiteral("Noto Sans CJK")), qPrintable(info.family()));
}

void TestNavBar::createdIntoParentIsChild() {
    // The main window makes the bar inside its pane.
    const CNavBarCtrl alone;
    // Created without a parent, the bar is a top-level window with the default flags.
    QVERIFY(alone.isWindow());
    QCOMPARE(alone.GetFlags(), NBS_DEFAULT_FLAGS);
    QWidget pane;
    const CNavBarCtrl bar(&pane, NBS_SMALL_ICONS | NBS_CLICK_FRAME);
    QVERIFY(!bar.isWindow());
    QCOMPARE(bar.parentWidget(), &pane);
    QCOMPARE(bar.GetFlags(), NBS_SMALL_ICONS | NBS_CLICK_FRAME);
}

// Each existing item is placed at position 1000, which appends, so the folder holds them in listed
// order. The rows show the rule: an index of pos + 1, clamped to the count, where a negative pos
// appends.
void TestNavBar::placeItemRule_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<QStringList>("expectedOrder");
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("1 into empty appends") << QStringList{} << 1 << 0 << QStringList{QStringLiteral("X")};
    QTest::newRow("0 into empty appends") << QStringList{} << 0 << 0 << QStringList{QStringLiteral("X")};
    QTest::newRow("3 into two appends") << ab << 3 << 2
                                        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X")};
    QTest::newRow("count appends") << ab << 2 << 2
                                   << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X")};
    // A position of -1 appends rather than inserting at the front.
    QTest::newRow("negative appends") << ab << -1 << 2
                                      << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X")};
    QTest::newRow("1 into one appends") << QStringList{QStringLiteral("A")} << 1 << 1
                                        << ab.mid(0, 1) + QStringList{QStringLiteral("X")};
    // The second of two insertions at 1 into a folder of one item goes right after the first.
    QTest::newRow("second 1 into one") << ab << 1 << 2
                                       << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X")};
    // With A, B, C, position 0 goes to index 1; index 0 is never produced once the folder has
    // items.
    QTest::newRow("0 goes after the first")
        << abc << 0 << 1
        << QStringList{QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("1 goes after the second")
        << abc << 1 << 2
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X"), QStringLiteral("C")};
}

// A second folder is added first so that the case checks that placement touches only the folder it
// names.
void TestNavBar::placeItemRule() {
    QFETCH(QStringList, existing);
    QFETCH(int, pos);
    QFETCH(int, expectedIndex);
    QFETCH(QStringList, expectedOrder);
    CNavBarCtrl bar;
    bar.AppendFolder(QStringLiteral("other"), 0);
    const int folder = bar.AppendFolder(QStringLiteral("f"), 1);
    for (const QString& text : existing)
        bar.PlaceItem(folder, 1000, text, -1, 0);
    // The image 3 and data 77 are checked below at the returned index, so the return value must
    // match where the item actually went.
    QCOMPARE(bar.PlaceItem(folder, pos, QStringLiteral("X"), 3, 77), expectedIndex);
    QStringList order;
    for (const NavBarItem& item : bar.GetFolderRecord(folder).items)
        order.append(item.text);
    QCOMPARE(order, expectedOrder);
    const NavBarItem& placed = bar.GetFolderRecord(folder).items[static_cast<size_t>(expectedIndex)];
    QCOMPARE(placed.image, 3);
    QCOMPARE(placed.data, 77u);
    // The other folder, index 0, must stay empty.
    QVERIFY(bar.GetFolderRecord(0).items.empty());
}

void TestNavBar::programFillOrder() {
    Fixture fx(QSize(200, 640), NBS_DEFAULT_FLAGS, false);
    const auto& folders = programFolders();
    // The order check below only holds because the placement rule appends every item of
    // programFolders.
    QCOMPARE(fx.bar->GetFolderCount(), 8);
    QCOMPARE(fx.bar->GetSelectedFolder(), 1);
    for (int f = 0; f < 8; ++f) {
        const NavBarFolder& folder = fx.bar->GetFolderRecord(f);
        QCOMPARE(folder.name, s(folders[static_cast<size_t>(f)].name));
        QCOMPARE(folder.data, static_cast<quint32>(f));
        QVERIFY(!folder.smallIcons); // 0x00FC has no small-icon bit
        QCOMPARE(folder.items.size(), folders[static_cast<size_t>(f)].items.size());
        for (size_t i = 0; i < folder.items.size(); ++i) {
            QCOMPARE(folder.items[i].text, s(folders[static_cast<size_t>(f)].items[i].text));
            QCOMPARE(folder.items[i].image, folders[static_cast<size_t>(f)].items[i].image);
        }
    }
}

// On a bar with no folders, bad indexes are quiet: PlaceItem returns -1 and OpenFolder does
// nothing.
void TestNavBar::folderIndexOutOfRange() {
    CNavBarCtrl empty;
    QCOMPARE(empty.PlaceItem(0, 0, QStringLiteral("x"), 0, 0), -1);
    empty.OpenFolder(3); // nothing to open, nothing thrown
    QCOMPARE(empty.ClassifyPoint(QPoint(5, 5)), NavHit{});

    Fixture fx(QSize(200, 640), NBS_DEFAULT_FLAGS, false);
    // Once folders exist, a bad folder index throws std::invalid_argument, both just past the end
    // (8) and negative.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fx.bar->PlaceItem(8, 0, QStringLiteral("x"), 0, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fx.bar->PlaceItem(-1, 0, QStringLiteral("x"), 0, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fx.bar->OpenFolder(8));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fx.bar->DropFolder(-1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fx.bar->GetFolderData(9));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fx.bar->SetIconView(true, 8));
    QVERIFY(fx.owner.reports.empty()); // nothing was reported for a bad index
    // Item indexes are ignored, not thrown on.
    QVERIFY(!fx.bar->DropItem(5));
    QCOMPARE(fx.bar->GetItemText(-1), QString());
}

// Worked with buttons 22 high: folder 0 sits at -1, and the open folder follows at 21. The six
// below the open one fill the bottom, so folder 2 is at 640 - 6×22 = 508 and the last is at 618.
void TestNavBar::folderGeometry_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QRect>("expected");
    // 8 folders in a 200×640 client, buttons 22 high.
    QTest::newRow("s1 first") << 1 << 0 << QRect(0, -1, 200, 22);
    QTest::newRow("s1 open") << 1 << 1 << QRect(0, 21, 200, 22);
    QTest::newRow("s1 below") << 1 << 2 << QRect(0, 508, 200, 22);
    QTest::newRow("s1 last") << 1 << 7 << QRect(0, 618, 200, 22);
    // With folder 0 open, seven buttons sit at the bottom, so folder 1 is at 640 - 7×22 = 486.
    QTest::newRow("s0 next") << 0 << 1 << QRect(0, 640 - 6 * 22 - 22, 200, 22);
    // With the last folder open, all buttons stack at the top: 7×22 - 1 = 153.
    QTest::newRow("s7 last") << 7 << 7 << QRect(0, 153, 200, 22);
}

void TestNavBar::folderGeometry() {
    QFETCH(int, selected);
    QFETCH(int, folder);
    QFETCH(QRect, expected);
    Fixture fx(QSize(200, 640), NBS_DEFAULT_FLAGS, false);
    fx.bar->OpenFolder(selected);
    QCOMPARE(fx.bar->FolderRect(folder), expected);
    // The item area lies between the open button and the next one.
    const QRect inside = fx.bar->ItemAreaRect();
    // The item area starts one pixel above the end of the open button, for example 2×22 - 1 = 43
    // for folder 1. It ends where the buttons below begin: 640 - 6×22 = 508.
    QCOMPARE(inside.top(), (selected + 1) * 22 - 1);
    QCOMPARE(inside.top() + inside.height(), 640 - (8 - selected - 1) * 22);
    QCOMPARE(inside.width(), 200);
}

void TestNavBar::itemGeometry_data() {
    QTest::addColumn<bool>("smallIcons");
    QTest::addColumn<int>("firstVisible");
    QTest::newRow("large") << false << 0;
    QTest::newRow("small") << true << 0;
    QTest::newRow("large scrolled") << false << 2;
    QTest::newRow("small scrolled") << true << 2;
}

// Checks the layout: items start 5 pixels into the item area and step by height plus gap. The gap
// is 8 in the large view and 10 in the small view.
void TestNavBar::itemGeometry() {
    QFETCH(bool, smallIcons);
    QFETCH(int, firstVisible);
    // Short enough that scrolling by two items is possible in both views.
    Fixture fx(QSize(200, 276), NBS_DEFAULT_FLAGS, false);
    fx.bar->SetIconView(smallIcons, -1);
    const QFontMetrics fm(barFont());
    const int lh = fm.height();
    const QRect inside = fx.bar->ItemAreaRect();
    // Scroll to `firstVisible` through the down arrow, one step per click.
    for (int i = 0; i < firstVisible; ++i) {
        QVERIFY(fx.bar->DownArrowShown());
        QTest::mouseClick(fx.bar.get(), Qt::LeftButton, {}, fx.bar->DownArrowRect().center());
    }
    QCOMPARE(fx.bar->GetFirstVisibleItem(), firstVisible);
    const int iconSide = smallIcons ? 16 : 40;
    // A large item is the icon (40), 8 and 3 more, and a line of text. A small item is the taller
    // of the icon (16) and the text line.
    const int height = smallIcons ? std::max(16, lh) : 40 + 8 + 3 + lh;
    const int step = height + (smallIcons ? 10 : 8);
    for (int i = 0; i < 5; ++i) {
        const QString text = fx.bar->GetItemText(i);
        const int labelWidth = fm.horizontalAdvance(text);
        const QRect item = fx.bar->ItemRect(i);
        // Items before firstVisible get negative offsets and lie above the item area.
        QCOMPARE(item.top(), inside.top() + 5 + (i - firstVisible) * step);
        QCOMPARE(item.left(), 5);
        QCOMPARE(item.height(), height);
        // In the small view an item is only as wide as icon, 4-pixel gap and label. In the large
        // view it spans the full 200.
        QCOMPARE(item.width(), smallIcons ? 16 + 4 + labelWidth : 200);
        QCOMPARE(fx.bar->ItemExtent(i, ItemPart::Icon), QSize(iconSide, iconSide));
        QCOMPARE(fx.bar->ItemExtent(i, ItemPart::Label), QSize(labelWidth, lh));
        const QRect icon = fx.bar->IconRect(i);
        QCOMPARE(icon.size(), QSize(iconSide, iconSide));
        if (smallIcons) {
            QCOMPARE(icon.left(), item.left() + 2);
            QCOMPARE(fx.bar->LabelRect(i).left(), icon.left() + 16 + 4);
        } else {
            // A large icon is centred: (200 - 40) / 2 = 80.
            QCOMPARE(icon.left(), (200 - 40) / 2);
            QCOMPARE(icon.top(), item.top());
            // The large label starts 3 pixels below its 40-pixel icon.
            QCOMPARE(fx.bar->LabelRect(i).top(), icon.top() + 40 + 3);
        }
    }
}

// Kind is the integer value of NavHitKind. The values used are 0 for a folder button, 1 for an
// item and -1 for nothing, and index is -1 when nothing is hit.
void TestNavBar::classifyPoint_data() {
    QTest::addColumn<bool>("smallIcons");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    for (bool smallIcons : {false, true}) {
        const char* view = smallIcons ? "small " : "large ";
        // Adds the view prefix so row names stay unique across the two passes of the loop.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow((QByteArray(view) + name).constData());
        };
        row("folder above") << smallIcons << QStringLiteral("folder0") << 0 << 0;
        row("open folder") << smallIcons << QStringLiteral("folder1") << 0 << 1;
        row("folder below") << smallIcons << QStringLiteral("folder7") << 0 << 7;
        row("icon") << smallIcons << QStringLiteral("icon2") << 1 << 2;
        row("label") << smallIcons << QStringLiteral("label3") << 1 << 3;
        row("left margin") << smallIcons << QStringLiteral("margin") << -1 << -1;
        row("below last item") << smallIcons << QStringLiteral("below") << -1 << -1;
    }
    // Large view: the 3 pixels between icon and label belong to the item; beside the icon do not.
    QTest::newRow("large gap above label") << false << QStringLiteral("gap1") << 1 << 1;
    QTest::newRow("large beside icon") << false << QStringLiteral("beside1") << -1 << -1;
    // Small view: the whole item rectangle counts, including the space between icon and label.
    QTest::newRow("small between icon and label") << true << QStringLiteral("between1") << 1 << 1;
    QTest::newRow("small right of label") << true << QStringLiteral("right1") << -1 << -1;
}

// Each where name maps to a point computed from the bar's own rectangles, so the case follows the
// layout instead of fixed pixels.
void TestNavBar::classifyPoint() {
    QFETCH(bool, smallIcons);
    QFETCH(QString, where);
    QFETCH(int, kind);
    QFETCH(int, index);
    Fixture fx(QSize(200, 640), NBS_DEFAULT_FLAGS, false);
    fx.bar->SetIconView(smallIcons, -1);
    CNavBarCtrl& bar = *fx.bar;
    const QRect inside = bar.ItemAreaRect();
    QPoint p;
    if (where.startsWith(QStringLiteral("folder")))
        p = bar.FolderRect(where.mid(6).toInt()).center();
    else if (where == QStringLiteral("icon2"))
        p = bar.IconRect(2).center();
    else if (where == QStringLiteral("label3"))
        p = bar.LabelRect(3).center();
    else if (where == QStringLiteral("margin"))
        p = QPoint(2, bar.IconRect(0).center().y());
    else if (where == QStringLiteral("below"))
        p = QPoint(bar.IconRect(4).center().x(), inside.bottom() - 2);
    else if (where == QStringLiteral("gap1"))
        p = QPoint(bar.LabelRect(1).center().x(), bar.LabelRect(1).top() - 2);
    else if (where == QStringLiteral("beside1"))
        p = QPoint(bar.IconRect(1).left() - 3, bar.IconRect(1).center().y());
    else if (where == QStringLiteral("between1"))
        p = QPoint(bar.IconRect(1).right() + 2, bar.ItemRect(1).center().y());
    else if (where == QStringLiteral("right1"))
        p = QPoint(bar.ItemRect(1).right() + 3, bar.ItemRect(1).center().y());
    // A null point means that where matched no branch, which would make the row meaningless.
    QVERIFY(!p.isNull());
    const NavHit hit = bar.ClassifyPoint(p);
    QCOMPARE(static_cast<int>(hit.kind), kind);
    QCOMPARE(hit.index, index);
}

// At 340 high only a few large items fit, so the down arrow shows, and the up arrow stays hidden
// at the first item.
void TestNavBar::arrowsAndHitTesting() {
    // Two large items fit; the rest lie below the item area.
    Fixture fx(QSize(200, 340), NBS_DEFAULT_FLAGS, false);
    CNavBarCtrl& bar = *fx.bar;
    QVERIFY(!bar.UpArrowShown());
    QVERIFY(bar.DownArrowShown());
    const QRect inside = bar.ItemAreaRect();
    const int side = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Both arrows are squares with the style's scroll bar width, inset 5 pixels from the right
    // edge and from the item area's top or bottom.
    QCOMPARE(bar.DownArrowRect(), QRect(200 - 5 - side, inside.top() + inside.height() - 5 - side, side, side));
    QCOMPARE(bar.UpArrowRect(), QRect(200 - 5 - side, inside.top() + 5, side, side));
    QCOMPARE(bar.ClassifyPoint(bar.DownArrowRect().center()), (NavHit{NavHitKind::DownArrow, 3}));
    // A hidden arrow is no target.
    QCOMPARE(bar.ClassifyPoint(bar.UpArrowRect().center()).kind, NavHitKind::None);
    // VisibleItemRange starts at the first visible item, 0 here. It ends before item 4 because at
    // least one item does not fit.
    const auto [first, last] = bar.VisibleItemRange();
    QCOMPARE(first, 0);
    QVERIFY(last >= 0 && last < 4);
    // An item whose icon starts below the item area is not hit even where it would be.
    const QRect hidden = bar.IconRect(3);
    QVERIFY(hidden.top() >= inside.top() + inside.height());
    // Item 3's icon lies over the buttons below the item area, so a folder button, not the item,
    // takes the point.
    const NavHit under = bar.ClassifyPoint(hidden.center()); // the buttons below the item area
    QCOMPARE(under.kind, NavHitKind::Folder);
    QVERIFY(bar.FolderRect(under.index).contains(hidden.center()));
    // Switching the open folder to small icons makes all five items fit, so the down arrow
    // disappears.
    bar.SetIconView(true, -1);
    QVERIFY(!bar.DownArrowShown()); // five small items fit
}

void TestNavBar::clickAcceptedOrVetoed_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("otherRefuses");
    QTest::addColumn<int>("lastClicked");
    QTest::newRow("accepted") << 1 << false << 2;
    QTest::newRow("vetoed") << 0 << false << -1;
    // The second receiver refuses after the owner accepts. The click is still vetoed, so a refusal
    // by any receiver wins.
    QTest::newRow("another receiver vetoes") << 1 << true << -1;
}

void TestNavBar::clickAcceptedOrVetoed() {
    QFETCH(int, answer);
    QFETCH(bool, otherRefuses);
    QFETCH(int, lastClicked);
    Fixture fx;
    fx.owner.answers[ItemClicked] = answer;
    if (otherRefuses)
        QObject::connect(fx.bar.get(), &CNavBarCtrl::itemClicked, [](NavBarNotifyRecord& r) { r.refused = true; });
    fx.press(fx.iconCentre(2));
    // The press alone makes item 2 hot with the pressed look, and it takes the keyboard focus.
    QCOMPARE(fx.bar->GetHotItem(), 2);
    QVERIFY(fx.bar->IsItemPressedLook());
    QVERIFY(fx.bar->hasFocus());
    fx.release(fx.iconCentre(2));
    // The click is reported on release, once, and even when it is refused. Only GetLastClickedItem
    // shows the veto.
    QCOMPARE(fx.owner.without6(), (QList<Report>{clicked(2, u"调换房间")}));
    // The press announced the pressed item first.
    QCOMPARE(fx.owner.reports.front(), (Report{ItemHot, 2, -1, -1, s(u"调换房间"), false}));
    QCOMPARE(fx.bar->GetLastClickedItem(), lastClicked);
    QVERIFY(!fx.bar->IsItemPressedLook());
}

void TestNavBar::pressLeaveReturnRelease_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("leaveTo");
    QTest::newRow("to another item, dragging on") << NBS_DEFAULT_FLAGS << QStringLiteral("item");
    // The last two rows run without NBS_DEFAULT_FLAGS, so leaving the item cannot start a drag.
    QTest::newRow("to empty space, dragging off") << quint32{0} << QStringLiteral("empty");
    QTest::newRow("to a folder button, dragging off") << quint32{0} << QStringLiteral("folder");
}

// Moving away and back before releasing still gives exactly one click on the pressed item.
void TestNavBar::pressLeaveReturnRelease() {
    QFETCH(quint32, flags);
    QFETCH(QString, leaveTo);
    Fixture fx(QSize(200, 640), flags);
    const QPoint away = leaveTo == QStringLiteral("item")    ? fx.iconCentre(4)
                        : leaveTo == QStringLiteral("empty") ? fx.emptySpot()
                                                             : fx.folderCentre(5);
    fx.press(fx.iconCentre(1));
    fx.move(away);
    if (leaveTo == QStringLiteral("item")) {
        // With dragging on, moving onto another item starts no drag. The pressed item stays hot
        // but loses its pressed look until the pointer returns.
        QCOMPARE(fx.bar->GetHotItem(), 1); // still the pressed item, drawn unpressed
        QVERIFY(!fx.bar->IsItemPressedLook());
    }
    // Returning over the label counts the same as over the icon and brings back the pressed look.
    fx.move(fx.bar->LabelRect(1).center());
    QVERIFY(fx.bar->IsItemPressedLook());
    fx.release(fx.bar->LabelRect(1).center());
    QCOMPARE(fx.owner.without6(), (QList<Report>{clicked(1, u"办理入住")}));
    QCOMPARE(fx.bar->GetLastClickedItem(), 1);
}

void TestNavBar::releaseElsewhereReportsNothing_data() {
    QTest::addColumn<QString>("releaseAt");
    QTest::newRow("another item") << QStringLiteral("item");
    QTest::newRow("folder button") << QStringLiteral("folder");
    QTest::newRow("outside the bar") << QStringLiteral("outside");
}

// A release anywhere but the pressed item gives no click, drop or folder change, and clears the
// hot item.
void TestNavBar::releaseElsewhereReportsNothing() {
    QFETCH(QString, releaseAt);
    Fixture fx;
    const QPoint at = releaseAt == QStringLiteral("item")     ? fx.iconCentre(3)
                      : releaseAt == QStringLiteral("folder") ? fx.folderCentre(6)
                                                              : QPoint(260, 100);
    fx.press(fx.iconCentre(0));
    // Passing over another item first shows that such a move does not turn into a drag, or the
    // release could report a drop.
    fx.move(fx.iconCentre(3)); // over another item: no drag starts
    fx.move(at);
    fx.release(at);
    QVERIFY(!fx.owner.codes().contains(ItemClicked));
    QVERIFY(!fx.owner.codes().contains(ItemDropped));
    QVERIFY(!fx.owner.codes().contains(FolderOpening));
    QCOMPARE(fx.bar->GetSelectedFolder(), 1);
    QCOMPARE(fx.bar->GetLastClickedItem(), -1);
    QCOMPARE(fx.bar->GetHotItem(), -1);
}

void TestNavBar::folderPressOpensFolderUnderPointer_data() {
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("releasedOn");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("expectedSelected");
    QTest::addColumn<bool>("reported");
    // The folder under the pointer at release opens, not the pressed one.
    QTest::newRow("released over another folder") << 0 << 5 << 1 << 5 << true;
    // The opening is reported, but the refusal leaves folder 1 open.
    QTest::newRow("owner vetoes the change") << 0 << 5 << 0 << 1 << true;
    QTest::newRow("released over the pressed one") << 3 << 3 << 1 << 3 << true;
    // Releasing over the folder that is already open neither reports nor changes anything.
    QTest::newRow("released over the open one") << 6 << 1 << 1 << 1 << false;
    QTest::newRow("released off the buttons") << 6 << -1 << 1 << 1 << false;
}

void TestNavBar::folderPressOpensFolderUnderPointer() {
    QFETCH(int, pressed);
    QFETCH(int, releasedOn);
    QFETCH(int, answer);
    QFETCH(int, expectedSelected);
    QFETCH(bool, reported);
    Fixture fx;
    fx.owner.answers[FolderOpening] = answer;
    // A release at -1 goes to item 2's icon, inside the item area and off every button.
    const QPoint at = releasedOn >= 0 ? fx.folderCentre(releasedOn) : fx.iconCentre(2);
    fx.press(fx.folderCentre(pressed));
    QVERIFY(fx.bar->IsFolderPressed(pressed));
    fx.move(at);
    // The pressed look stays only while the pointer is over the pressed button.
    QCOMPARE(fx.bar->IsFolderPressed(pressed), releasedOn == pressed);
    fx.release(at);
    QVERIFY(!fx.bar->IsFolderPressed(pressed));
    const QList<Report> expected =
        reported ? QList<Report>{{FolderOpening, releasedOn, -1, -1,
                                  s(programFolders()[static_cast<size_t>(releasedOn)].name), false}}
                 : QList<Report>{};
    QCOMPARE(fx.owner.without6(), expected);
    QCOMPARE(fx.bar->GetSelectedFolder(), expectedSelected);
    QCOMPARE(fx.bar->GetHotItem(), -1);
    // A folder that really changed starts unscrolled and shows its own item count.
    if (expectedSelected != 1) {
        QCOMPARE(fx.bar->GetFirstVisibleItem(), 0);
        QCOMPARE(fx.bar->GetItemCount(),
                 static_cast<int>(programFolders()[static_cast<size_t>(expectedSelected)].items.size()));
    }
}

// Target 5 equals the item count and means below the last item.
void TestNavBar::dragAndDrop_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("target"); // item index, or 5 for below the last item
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("order");
    const QStringList original{s(u"住宿情况"), s(u"办理入住"), s(u"调换房间"), s(u"办理迁出"), s(u"批量删除")};
    // Moving down puts A before the target: from A B C D E, remove A and insert before D to get B
    // C A D E.
    QTest::newRow("down onto an item") << 0 << 3 << 1
                                       << QStringList{s(u"办理入住"), s(u"调换房间"), s(u"住宿情况"), s(u"办理迁出"),
                                                      s(u"批量删除")};
    // Moving up puts E before B: A E B C D.
    QTest::newRow("up onto an item") << 4 << 1 << 1
                                     << QStringList{s(u"住宿情况"), s(u"批量删除"), s(u"办理入住"), s(u"调换房间"),
                                                    s(u"办理迁出")};
    QTest::newRow("onto an item, vetoed") << 0 << 3 << 0 << original;
    QTest::newRow("below the last item") << 1 << 5 << 1
                                         << QStringList{s(u"住宿情况"), s(u"调换房间"), s(u"办理迁出"), s(u"批量删除"),
                                                        s(u"办理入住")};
    QTest::newRow("below the last item, vetoed") << 1 << 5 << 0 << original;
}

// The drag starts when the pointer leaves the items from a press, and only DragStarted is reported
// until the release.
void TestNavBar::dragAndDrop() {
    QFETCH(int, from);
    QFETCH(int, target);
    QFETCH(int, answer);
    QFETCH(QStringList, order);
    Fixture fx;
    fx.owner.answers[ItemDropped] = answer;
    const QString fromText = fx.bar->GetItemText(from);
    const QRect inside = fx.bar->ItemAreaRect();
    // x = 100 and 3 pixels above the bottom of the item area is empty space under the last item,
    // which targets the end.
    const QPoint drop = target < 5 ? fx.iconCentre(target) : QPoint(100, inside.bottom() - 3);
    fx.press(fx.iconCentre(from));
    fx.move(fx.emptySpot()); // leaving the items starts the drag
    QCOMPARE(fx.owner.codes(), QList<int>{DragStarted});
    QCOMPARE(fx.owner.without6().front().index, from);
    QVERIFY(fx.bar->IsItemPressedLook());
    fx.move(drop);
    QCOMPARE(fx.bar->GetInsertMark(), target);
    fx.release(drop);
    // For a drop onto an item the report's index is the dragged item. For a drop below the last
    // item it is 5, the end position.
    const int index = target < 5 ? from : 5;
    // The report carries the dragged item's text. A refusal keeps the original order, as the
    // vetoed rows expect.
    QCOMPARE(fx.owner.without6().back(), (Report{ItemDropped, index, from, target, fromText, false}));
    QCOMPARE(fx.owner.codes(), (QList<int>{DragStarted, ItemDropped}));
    QCOMPARE(fx.itemTexts(), order);
    // After the release the insert mark is gone and the pressed look ends, whether the drop was
    // accepted or not.
    QCOMPARE(fx.bar->GetInsertMark(), -1);
    QVERIFY(!fx.bar->IsItemPressedLook());
}

// The mark follows the item under the pointer. Over the dragged item itself, or outside the item
// area, there is none.
void TestNavBar::insertionMarkFollowsPointer() {
    Fixture fx;
    const int count = fx.bar->GetItemCount();
    fx.press(fx.iconCentre(2));
    fx.move(fx.emptySpot());
    fx.move(fx.iconCentre(2)); // over the dragged item itself: no mark
    QCOMPARE(fx.bar->GetInsertMark(), -1);
    fx.move(fx.iconCentre(0));
    QCOMPARE(fx.bar->GetInsertMark(), 0);
    fx.move(fx.folderCentre(0)); // outside the item area: no mark
    QCOMPARE(fx.bar->GetInsertMark(), -1);
    // The mark lies above its item, below the last one at the end; the first one lower.
    const QRect first = fx.bar->InsertMarkRect(0);
    const QRect middle = fx.bar->InsertMarkRect(3);
    const QRect end = fx.bar->InsertMarkRect(count);
    const QRect item0 = fx.bar->ItemRect(0);
    const QRect item3 = fx.bar->ItemRect(3);
    const QRect last = fx.bar->ItemRect(count - 1);
    // The first mark is 5 high, starting 2 pixels above item 0.
    QCOMPARE(first, QRect(2, item0.top() - 4 + 2, 196, 5));
    // A mark between items is 9 high and ends 4 pixels above its item: the top is item3.top - 13.
    QCOMPARE(middle, QRect(2, item3.top() - 4 - 9, 196, 9));
    // The end mark is 5 high, starting 6 pixels below the bottom of the last item.
    QCOMPARE(end, QRect(2, last.top() + last.height() + 6, 196, 5));
    // Releasing over a folder button drops nothing, so the original first item stays first.
    fx.release(fx.folderCentre(0));
    QVERIFY(!fx.owner.codes().contains(ItemDropped));
    QCOMPARE(fx.itemTexts().first(), s(u"住宿情况"));
}

// Holding the down arrow scrolls on a timer until the last item fits, then stops even if held
// longer.
void TestNavBar::scrollArrowHeld() {
    Fixture fx(QSize(200, 340));
    CNavBarCtrl& bar = *fx.bar;
    const QRect inside = bar.ItemAreaRect();
    const int insideBottom = inside.top() + inside.height();
    const auto lastBottom = [&] { return bar.ItemRect(4).top() + bar.ItemRect(4).height(); };
    // How far the folder can scroll: until the last item is fully inside.
    int expectedFirst = 0;
    {
        // Counts how many steps of one item pitch lift the last item's bottom to or above the
        // bottom of the item area. That count is the furthest first visible item.
        const int step = bar.ItemRect(1).top() - bar.ItemRect(0).top();
        int bottom = lastBottom();
        while (bottom > insideBottom) {
            bottom -= step;
            ++expectedFirst;
        }
    }
    QVERIFY(expectedFirst >= 2);
    const QPoint arrow = bar.DownArrowRect().center();
    // The pointer is moved onto the arrow before the press, as a real pointer would be.
    fx.move(arrow);
    fx.press(arrow);
    QVERIFY(bar.IsDownArrowPressed());
    // The press itself does not scroll; the first step waits for the timer.
    QCOMPARE(bar.GetFirstVisibleItem(), 0); // the first step waits for the timer
    QTRY_COMPARE_WITH_TIMEOUT(bar.GetFirstVisibleItem(), 1, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(bar.GetFirstVisibleItem(), expectedFirst, 5000);
    QVERIFY(lastBottom() <= insideBottom);
    QVERIFY(!bar.DownArrowShown());
    QVERIFY(bar.UpArrowShown());
    // The extra wait gives the timer time to tick again and shows that it does not scroll past the
    // end.
    QTest::qWait(700); // more ticks scroll no further
    QCOMPARE(bar.GetFirstVisibleItem(), expectedFirst);
    fx.release(arrow);
    QVERIFY(!bar.IsDownArrowPressed());
    QCOMPARE(bar.GetFirstVisibleItem(), expectedFirst);
    // Scrolling reports nothing to the owner, apart from any ItemHot reports the filter drops.
    QVERIFY(fx.owner.without6().empty());
    // The first visible item now sits at the top of the item area.
    QCOMPARE(bar.ItemRect(expectedFirst).top(), inside.top() + 5);
}

void TestNavBar::scrollArrowClickAndKeys() {
    Fixture fx(QSize(200, 340));
    CNavBarCtrl& bar = *fx.bar;
    const QPoint down = bar.DownArrowRect().center();
    fx.move(down);
    // mouseClick presses and releases at once, which is one step with no wait for the timer.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, down); // a quick click is one step
    QCOMPARE(bar.GetFirstVisibleItem(), 1);
    // Released away from the arrow: no step; moving off releases the pushed look.
    const QPoint up = bar.UpArrowRect().center();
    fx.move(up);
    fx.press(up);
    QVERIFY(bar.IsUpArrowPressed());
    // Moving off the arrow while it is held removes the pushed look, and the later release there
    // does not scroll.
    fx.move(bar.ItemAreaRect().center());
    QVERIFY(!bar.IsUpArrowPressed());
    fx.release(bar.ItemAreaRect().center());
    QCOMPARE(bar.GetFirstVisibleItem(), 1);
    // Released over it: one step up.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, up);
    QCOMPARE(bar.GetFirstVisibleItem(), 0);
    // Back at item 0, the up arrow hides again.
    QVERIFY(!bar.UpArrowShown());
}

void TestNavBar::hotTracking() {
    Fixture fx;
    CNavBarCtrl& bar = *fx.bar;
    fx.move(fx.iconCentre(3));
    // QTRY lets queued handling settle, since hot tracking depends on the moves being processed.
    QTRY_COMPARE(bar.GetHotItem(), 3);
    QVERIFY(!bar.IsItemPressedLook());
    QCOMPARE(fx.owner.reports.back(), (Report{ItemHot, 3, -1, -1, s(u"办理迁出"), false}));
    const size_t reported = fx.owner.reports.size();
    // A move within the same item gives no further report.
    fx.move(fx.iconCentre(3) + QPoint(1, 1)); // same item: nothing new
    QCOMPARE(fx.owner.reports.size(), reported);
    fx.move(fx.folderCentre(4));
    QTRY_COMPARE(bar.GetHotFolder(), 4);
    // A hot folder button and a hot item never coexist: the item goes cold.
    QCOMPARE(bar.GetHotItem(), -1);
    fx.move(fx.emptySpot());
    QTRY_COMPARE(bar.GetHotFolder(), -1);
    // Timer 1 notices the pointer leaving the bar.
    fx.move(fx.iconCentre(0));
    QTRY_COMPARE(bar.GetHotItem(), 0);
    // Moving the cursor without a mouse event sends the bar nothing, so the bar's own timer
    // notices that the pointer has left.
    QCursor::setPos(bar.mapToGlobal(QPoint(500, 500)));
    QTRY_COMPARE_WITH_TIMEOUT(bar.GetHotItem(), -1, 2000);
    // Nothing is hot-tracked while a child of the bar holds the focus.
    bar.BeginItemRename(1);
    QTRY_VERIFY(bar.GetEditor() && bar.GetEditor()->hasFocus());
    bar.HotTrackFolder(2);
    bar.HotTrackItem(2, false);
    QCOMPARE(bar.GetHotFolder(), -1);
    QCOMPARE(bar.GetHotItem(), -1);
}

void TestNavBar::hotTrackingVetoed() {
    Fixture fx;
    // An answer of 0 refuses ItemHot, so the item never becomes hot.
    fx.owner.answers[ItemHot] = 0;
    fx.move(fx.iconCentre(2));
    // Waits until the refused report has actually arrived before checking that nothing became hot.
    QTRY_VERIFY(!fx.owner.reports.empty());
    QCOMPARE(fx.bar->GetHotItem(), -1);
    // A vetoed pressed look does not stop the click.
    fx.press(fx.iconCentre(2));
    // The press's own hot request is also refused, yet the click on release still goes through.
    QCOMPARE(fx.bar->GetHotItem(), -1);
    fx.release(fx.iconCentre(2));
    QCOMPARE(fx.owner.without6(), (QList<Report>{clicked(2, u"调换房间")}));
}

void TestNavBar::removal() {
    Fixture fx;
    CNavBarCtrl& bar = *fx.bar;
    fx.press(fx.iconCentre(3));
    fx.release(fx.iconCentre(3));
    QCOMPARE(bar.GetLastClickedItem(), 3);
    fx.owner.reports.clear();
    fx.owner.answers[ItemRemoving] = 0;
    // The refused removal leaves all five items and the last clicked item unchanged. It is still
    // recorded, which is why the first expected report is for item 3.
    QVERIFY(!bar.DropItem(3));
    QCOMPARE(bar.GetItemCount(), 5);
    fx.owner.answers[ItemRemoving] = 1;
    // Removing item 0 shifts the clicked item from index 3 to 2. GetLastClickedItem follows it,
    // and its text is the same as before.
    QVERIFY(bar.DropItem(0)); // an earlier item: the clicked one moves up with its index
    QCOMPARE(bar.GetLastClickedItem(), 2);
    QCOMPARE(bar.GetItemText(2), s(u"办理迁出"));
    QVERIFY(bar.DropItem(2));
    // Removing the clicked item itself resets the last clicked index to -1.
    QCOMPARE(bar.GetLastClickedItem(), -1);
    QCOMPARE(fx.owner.reports, (QList<Report>{{ItemRemoving, 3, -1, -1, s(u"办理迁出"), false},
                                              {ItemRemoving, 0, -1, -1, s(u"住宿情况"), false},
                                              {ItemRemoving, 2, -1, -1, s(u"办理迁出"), false}}));
    QCOMPARE(fx.itemTexts(), (QStringList{s(u"办理入住"), s(u"调换房间"), s(u"批量删除")}));
}

// The removal index and the folder that stays open are traced through folder positions in the
// listing. From 0 to 7 with 5 open, dropping 2 leaves the same folder open at index 4.
void TestNavBar::dropFolderKeepsOpenFolder() {
    Fixture fx(QSize(200, 640), NBS_DEFAULT_FLAGS, false);
    CNavBarCtrl& bar = *fx.bar;
    bar.OpenFolder(5);
    fx.owner.reports.clear();
    fx.owner.answers[FolderRemoving] = 0;
    QVERIFY(!bar.DropFolder(2));
    QCOMPARE(bar.GetFolderCount(), 8);
    fx.owner.answers[FolderRemoving] = 1;
    QVERIFY(bar.DropFolder(2)); // before the open one: the same folder stays open
    QCOMPARE(bar.GetSelectedFolder(), 4);
    QCOMPARE(bar.GetFolderName(4), s(u"费 用 管 理"));
    // Dropping the open folder opens the one before it, 3.
    QVERIFY(bar.DropFolder(4)); // the open one: the previous folder opens
    QCOMPARE(bar.GetSelectedFolder(), 3);
    QVERIFY(bar.DropFolder(0));
    QVERIFY(bar.DropFolder(0));
    // Three drops at 0 remove the listing's folders 0, 1 and 3. The open folder, listing folder 4,
    // slides to index 0.
    QVERIFY(bar.DropFolder(0));
    QCOMPARE(bar.GetSelectedFolder(), 0);
    QCOMPARE(bar.GetFolderName(0), s(u"调 房 记 录"));
    // The vetoed attempt at the start was recorded, with the folder name at index 2 at that time.
    QCOMPARE(fx.owner.reports.front(), (Report{FolderRemoving, 2, -1, -1, s(u"信 息 查 询"), false}));
}

// Destroying the bar reports, folder by folder from 0, each item in index order and then the
// folder itself.
void TestNavBar::destructionReportsItemsBeforeFolders() {
    QList<Report> expected;
    const auto& folders = programFolders();
    for (size_t f = 0; f < folders.size(); ++f) {
        for (size_t i = 0; i < folders[f].items.size(); ++i)
            expected.push_back({ItemRemoving, static_cast<int>(i), -1, -1, s(folders[f].items[i].text), false});
        expected.push_back({FolderRemoving, static_cast<int>(f), -1, -1, s(folders[f].name), false});
    }
    {
        Fixture fx;
        // Refusals are recorded but cannot stop the destruction; every item and folder is still
        // reported.
        fx.owner.answers[ItemRemoving] = 0; // results are not used
        fx.owner.answers[FolderRemoving] = 0;
        fx.bar.reset();
        QCOMPARE(fx.owner.reports, expected);
    }
    {
        // A receiver that goes before the bar hears nothing of its destruction; the others
        // hear every report once.
        Fixture fx;
        // A second recorder connected and then destroyed before the bar. Its connections go with
        // it, and the main owner's list shows no duplicate reports.
        auto early = std::make_unique<RecordingOwner>();
        early->listenTo(*fx.bar);
        early.reset();
        fx.bar.reset();
        QCOMPARE(fx.owner.reports, expected);
    }
}

void TestNavBar::labelEditor_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("applied");
    QTest::newRow("item, Enter, accepted") << false << int(Qt::Key_Return) << 1 << true << true;
    QTest::newRow("item, Enter, vetoed") << false << int(Qt::Key_Return) << 0 << true << false;
    QTest::newRow("item, Escape") << false << int(Qt::Key_Escape) << 1 << false << false;
    QTest::newRow("folder, Enter, accepted") << true << int(Qt::Key_Return) << 1 << true << true;
    QTest::newRow("folder, Escape") << true << int(Qt::Key_Escape) << 1 << false << false;
}

// QPointer turns null when the editor is deleted, which is how the case sees that Enter or Escape
// ends the edit.
void TestNavBar::labelEditor() {
    QFETCH(bool, folder);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(bool, reported);
    QFETCH(bool, applied);
    Fixture fx;
    CNavBarCtrl& bar = *fx.bar;
    const int code = folder ? FolderTextEdited : ItemTextEdited;
    fx.owner.answers[code] = answer;
    const QString before = folder ? bar.GetFolderName(2) : bar.GetItemText(2);
    if (folder)
        bar.BeginFolderRename(2);
    else
        bar.BeginItemRename(2);
    QPointer<CNavEditItem> editor = bar.GetEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    // The editor opens with the current text and the bar's font.
    QCOMPARE(editor->text(), before);
    QCOMPARE(editor->font(), bar.font());
    const int width = editor->width();
    // The expected report text is the typed text alone. The case therefore relies on the first
    // typed character replacing the editor's initial text.
    typeText(editor, QStringLiteral("新名称很长很长很长"));
    if (!folder)
        QVERIFY(editor->width() > width); // widens with its text
    QTest::keyClick(editor, static_cast<Qt::Key>(key));
    // The editor deletes itself after the key, possibly later, so the check waits for it.
    QTRY_VERIFY(!editor);
    const QString typed = QStringLiteral("新名称很长很长很长");
    // Escape reports nothing. Enter reports the new text, and a refusal keeps the old text while
    // the report is still made.
    const QList<Report> expected = reported ? QList<Report>{{code, 2, -1, -1, typed, folder}} : QList<Report>{};
    QCOMPARE(fx.owner.without6(), expected);
    QCOMPARE(folder ? bar.GetFolderName(2) : bar.GetItemText(2), applied ? typed : before);
}

void TestNavBar::iconViewSwitchAndCommands() {
    Fixture fx(QSize(200, 640), NBS_SMALL_ICONS | NBS_ITEM_DRAGGING, false);
    CNavBarCtrl& bar = *fx.bar;
    // Without any folder change, folders made from the creation flags start in the small view.
    QVERIFY(bar.IsSmallIconView(0)); // the creation flags decide the view of new folders
    // The view commands change only the open folder, 1, and leave folder 0 small.
    QVERIFY(bar.HandleCommand(NBC_LARGE_ICONS));
    QVERIFY(!bar.IsSmallIconView(1));
    QVERIFY(bar.IsSmallIconView(0));
    QVERIFY(bar.HandleCommand(NBC_SMALL_ICONS));
    QVERIFY(bar.IsSmallIconView(1));
    // Index -1 targets the open folder and also clears NBS_SMALL_ICONS from the bar's flags, so
    // folders appended later start large.
    bar.SetIconView(false, -1);
    QVERIFY(!(bar.GetFlags() & NBS_SMALL_ICONS));
    QCOMPARE(bar.AppendFolder(QStringLiteral("new"), 9), 8);
    QVERIFY(!bar.IsSmallIconView(8));
    // The remove command acts on what was last right-clicked, through the owner.
    QTest::mouseClick(&bar, Qt::RightButton, {}, bar.IconRect(1).center());
    QVERIFY(bar.HandleCommand(NBC_REMOVE));
    QCOMPARE(fx.owner.reports.back(), (Report{ItemRemoving, 1, -1, -1, s(u"办理入住"), false}));
    QCOMPARE(bar.GetItemCount(), 4);
    // An unknown command is not handled and returns false.
    QVERIFY(!bar.HandleCommand(1234));
    // Removes NBS_ITEM_DRAGGING and adds NBS_CLICK_FRAME, leaving only the latter.
    bar.ChangeFlags(NBS_ITEM_DRAGGING, NBS_CLICK_FRAME);
    QCOMPARE(bar.GetFlags(), quint32{NBS_CLICK_FRAME});
}

void TestNavBar::paintsFinishedControl() {
    // At 400 high not all large items fit, so the down arrow is drawn for the arrow checks below.
    Fixture fx(QSize(200, 400));
    CNavBarCtrl& bar = *fx.bar;
    const QColor background(90, 110, 165);
    const QPalette palette = bar.palette();
    // The edge colours must differ for the checks below to tell raised from sunken.
    QCOMPARE(QSet<QRgb>({palette.color(QPalette::Button).rgb(), palette.color(QPalette::Light).rgb(),
                         palette.color(QPalette::Shadow).rgb(), background.rgb()})
                 .size(),
             4);
    // Grabs the whole widget again on each call, so each pixel reflects the latest paint.
    const auto pixel = [&](QPoint p) { return QColor(bar.grab().toImage().pixel(p)).name(); };
    const auto name = [](const QColor& c) { return c.name(); };

    // Item area in the owner's colour, labels in the owner's label colour somewhere inside.
    QCOMPARE(pixel(QPoint(3, bar.IconRect(0).center().y())), name(background));
    const QImage plain = bar.grab().toImage();
    bool labelInk = false;
    const QRect label = bar.LabelRect(0);
    // Searches the first label's rectangle for one pixel of exactly the label colour. Antialiased
    // text may tint many pixels, but at least one must match.
    for (int x = label.left(); x <= label.right() && !labelInk; ++x)
        for (int y = label.top(); y <= label.bottom() && !labelInk; ++y)
            labelInk = plain.pixel(x, y) == qRgb(255, 255, 239);
    QVERIFY(labelInk);

    // Hot frame: raised around the icon, 1 pixel out in large view.
    fx.move(fx.iconCentre(1));
    QTRY_COMPARE(bar.GetHotItem(), 1);
    // The hot frame lies one pixel outside the icon: Button colour at its top-left and Shadow
    // colour at its bottom-right.
    QTRY_COMPARE(pixel(bar.IconRect(1).topLeft() - QPoint(1, 1)), name(palette.color(QPalette::Button)));
    const QRect frame = bar.IconRect(1).adjusted(-1, -1, 1, 1);
    QCOMPARE(pixel(frame.bottomRight()), name(palette.color(QPalette::Shadow)));
    // Pressed: sunken.
    fx.press(fx.iconCentre(1));
    // Pressing swaps the edges to a sunken look: Shadow at the top-left and Button at the
    // bottom-right.
    QTRY_COMPARE(pixel(frame.topLeft()), name(palette.color(QPalette::Shadow)));
    QCOMPARE(pixel(frame.bottomRight()), name(palette.color(QPalette::Button)));
    // Dragging: a black insertion mark over item 0 (the first place).
    fx.move(fx.emptySpot());
    fx.move(fx.iconCentre(0));
    const QRect mark = bar.InsertMarkRect(0);
    QTRY_COMPARE(pixel(QPoint(mark.center().x(), mark.top())), name(QColor(Qt::black)));
    QCOMPARE(pixel(QPoint(mark.left() + 6, mark.top() + 1)), name(QColor(Qt::black))); // wedge row of 7
    QCOMPARE(pixel(QPoint(mark.left() + 7, mark.top() + 1)), name(background));
    // Releasing over a button ends the drag with no drop, and the next paint clears the mark.
    fx.release(fx.folderCentre(0));
    QTRY_COMPARE(pixel(QPoint(mark.center().x(), mark.top())), name(background));

    // Down arrow drawn as a button over the item area.
    QVERIFY(bar.DownArrowShown());
    const QRect arrow = bar.DownArrowRect();
    // The arrow button is raised: Light at the top-left and Shadow at the bottom-right.
    QCOMPARE(pixel(arrow.topLeft()), name(palette.color(QPalette::Light)));
    QCOMPARE(pixel(arrow.bottomRight()), name(palette.color(QPalette::Shadow)));
    // Folder buttons: pressed look while held over, face colour inside.
    fx.press(fx.folderCentre(6));
    // Skips the button's first row, which the check expects in the pressed or raised edge colour
    // rather than another row.
    const QRect button = bar.FolderRect(6).adjusted(0, 1, 0, 0);
    QTRY_COMPARE(pixel(button.topLeft()), name(palette.color(QPalette::Shadow)));
    // The release outside the bar ends the press without opening folder 6, so the button goes back
    // to its raised look.
    fx.release(QPoint(-5, -5));
    QTRY_COMPARE(pixel(button.topLeft()), name(palette.color(QPalette::Light)));
    QCOMPARE(pixel(QPoint(3, button.center().y())), name(palette.color(QPalette::Button)));
}

// QTEST_MAIN makes the QApplication that the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(TestNavBar)
#include "test_navbar.moc"
