/*
 * Checks the application shell through FrameFixture. It covers the main window's starting state
 * and layout, the navigation bar's folders, items and image lists, the forms created at start-up
 * with their titles and sizes, the menus and their keyboard shortcuts, and the toolbar and status
 * bar. It also checks that help opens through the desktop or in the program's own window, and the
 * questions asked before closing the window or removing bar entries. Each test builds its own
 * fixture. Tests that expect a message box create a MessageBoxAnswerer with its answer before the
 * fixture.
 */
#include "FrameFixture.h"
#include "suites.h"

#include "shell/CZORVView.h"
#include "shell/HelpWindow.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "ui/Form.h"
#include "ui/ResultList.h"
#include "ui/navbar/CNavBarCtrl.h"
#include "ui/navbar/CNavImageList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using zorv::test::MessageBoxAnswerer;

namespace {

// Takes the place of the desktop for the help page.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL passed to open, in order.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler is given this slot by the name "open" and calls it by that
    // name, so renaming it would stop the URLs from being recorded.
    void open(const QUrl& url) { urls.append(url); }
};

// The toolbar button for a command, found through an action whose object name is the command
// number as text; null when the toolbar, the action or its widget is missing.
QToolButton* toolButton(zorv::CMainFrame& frame, int command) {
    auto* toolBar = frame.findChild<QToolBar*>();
    QAction* action = frame.findChild<QAction*>(QString::number(command));
    return toolBar && action ? qobject_cast<QToolButton*>(toolBar->widgetForAction(action)) : nullptr;
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsWithResidenceFolderAndNoForm();
    void barHoldsFoldersItemsAndIcons();
    void formsCreatedInOrder();
    void menuEntries();
    void shortcutsOpenTheirForms();
    void editingKeysStayInFieldsAndLists();
    void toolbarAndStatusBar();
    void helpPageIsOurs();
    void helpWithoutBrowser_data();
    void helpWithoutBrowser();
    void closeAsksFirst_data();
    void closeAsksFirst();
    void removalQuestions_data();
    void removalQuestions();
    void destructionAsksNothing();
};

void TestFrame::startsWithResidenceFolderAndNoForm() {
    FrameFixture f;
    zorv::CMainFrame& frame = f.frame();
    // Folder 1 is selected at start, both in the frame and in the bar.
    QCOMPARE(frame.currentFolder(), 1);
    QCOMPARE(frame.navBar()->GetSelectedFolder(), 1);
    QVERIFY(f.visibleForms().isEmpty());
    // No maximise box; minimise and close are there.
    QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(frame.windowFlags() & Qt::WindowCloseButtonHint);

    QVERIFY(!frame.navBar()->isWindow());
    QCOMPARE(frame.splitter()->widget(0), frame.navBar());
    QCOMPARE(frame.splitter()->widget(1), frame.view());
    // The bar takes a fifth of the frame's width in the splitter.
    QCOMPARE(frame.navBar()->width(), frame.width() / 5);
    QCOMPARE(frame.navBar()->BarColour(), QColor(90, 110, 165));
    QCOMPARE(frame.navBar()->LabelColour(), QColor(255, 255, 239));
    QCOMPARE(frame.view()->tile().size(), QSize(867, 702));
    // The view repeats its tile.
    const QImage shot = frame.view()->grab().toImage();
    // Converted to the grab's format so the pixel values compare directly.
    const QImage tile = frame.view()->tile().toImage().convertToFormat(shot.format());
    // The tile is 867 wide, so on a shot wider than that, the point at x = 877 lies in the second
    // copy and must equal the tile's pixel at x = 10.
    QVERIFY(shot.width() > 867);
    QCOMPARE(shot.pixel(867 + 10, 20), tile.pixel(10, 20));
    QCOMPARE(shot.pixel(5, 5), tile.pixel(5, 5));
}

void TestFrame::barHoldsFoldersItemsAndIcons() {
    FrameFixture f;
    zorv::CNavBarCtrl* bar = f.frame().navBar();
    // Both image lists hold 22 images, 16 and 40 pixels square.
    for (const auto& [size, side] : {std::pair{zorv::ImageSize::Small, 16}, {zorv::ImageSize::Large, 40}}) {
        const zorv::CNavImageList* list = bar->GetImageList(size);
        QVERIFY(list);
        QCOMPARE(list->Count(), 22);
        QCOMPARE(list->ImageSize(), QSize(side, side));
    }
    // Each folder's name with its items' texts and image indexes; some indexes are shared by more
    // than one item.
    const QList<std::pair<QString, QList<std::pair<QString, int>>>> expected{
        {u"房 间 管 理"_s, {{u"房间录入"_s, 0}, {u"信息修改"_s, 1}}},
        {u"住 宿 管 理"_s,
         {{u"住宿情况"_s, 2},
          {u"办理入住"_s, 3},
          {u"调换房间"_s, 4},
          {u"办理迁出"_s, 5},
          {u"批量删除"_s, 19},
          {u"批量入住"_s, 3}}},
        {u"信 息 查 询"_s, {{u"人物查询"_s, 6}, {u"房间查询"_s, 7}, {u"迁出查询"_s, 21}}},
        {u"数 据 统 计"_s, {{u"人数统计"_s, 9}, {u"房间统计"_s, 8}}},
        {u"调 房 记 录"_s, {{u"查看记录"_s, 10}, {u"操作日志"_s, 10}}},
        {u"费 用 管 理"_s, {{u"设置标准"_s, 16}, {u"水电费"_s, 11}, {u"水电统计"_s, 17}, {u"房租结算"_s, 12}}},
        {u"财 产 管 理"_s, {{u"维修登记"_s, 13}, {u"公有查询"_s, 14}, {u"私有查询"_s, 2}}},
        {u"违 纪 管 理"_s, {{u"违纪登记"_s, 18}, {u"违纪处理"_s, 19}}},
    };
    QCOMPARE(bar->GetFolderCount(), int(expected.size()));
    for (int folder = 0; folder < bar->GetFolderCount(); ++folder) {
        const zorv::NavBarFolder& record = bar->GetFolderRecord(folder);
        QCOMPARE(record.name, expected[folder].first);
        // A folder's data is its index, and every item's data is 0.
        QCOMPARE(record.data, quint32(folder));
        QCOMPARE(int(record.items.size()), int(expected[folder].second.size()));
        for (int item = 0; item < int(record.items.size()); ++item) {
            QCOMPARE(record.items[size_t(item)].text, expected[folder].second[item].first);
            QCOMPARE(record.items[size_t(item)].image, expected[folder].second[item].second);
            QCOMPARE(record.items[size_t(item)].data, 0u);
        }
    }
}

void TestFrame::formsCreatedInOrder() {
    FrameFixture f;
    const QList<std::pair<QString, QSize>> expected{
        {u"房间基本信息录入"_s, {860, 620}},
        {u"房间基本信息修改"_s, {860, 620}},
        {u"住宿情况查看表"_s, {820, 620}},
        {u"办理人员入住信息"_s, {860, 590}},
        {u"入住人员调换房间"_s, {600, 330}},
        {u"办理人员迁出"_s, {710, 350}},
        {u"对入住人员的查询列表"_s, {860, 620}},
        {u"对录入的房间信息进行查询"_s, {860, 620}},
        {u"对住宿的人数进行统计"_s, {830, 620}},
        {u"查看调房记录"_s, {860, 620}},
        {u"设置各种费用标准"_s, {680, 350}},
        {u"水电费报表"_s, {860, 615}},
        {u"房租列表"_s, {650, 660}},
        {u"维修记录登记"_s, {730, 510}},
        {u"公有财产维修记录查询和修改"_s, {800, 460}},
        {u"添加删除用户"_s, {420, 270}},
        {u"更改密码"_s, {260, 270}},
        {u"对使用的水电进行统计"_s, {680, 460}},
        {u"私有财产维修记录查询和修改"_s, {800, 460}},
        {u"违纪记录"_s, {810, 510}},
        {u"违纪处理"_s, {810, 560}},
        {u"对迁出人员查询"_s, {860, 620}},
        {u"对迁出人员批量删除"_s, {600, 230}},
        {u"批量入住"_s, {860, 560}},
        {u"操作日志"_s, {860, 560}},
    };
    // Direct children in creation order, matched by position against allFormNames and the titles
    // and sizes above; form(i) must return the same object.
    const QList<zorv::Form*> forms = f.frame().findChildren<zorv::Form*>(Qt::FindDirectChildrenOnly);
    const QStringList names = allFormNames();
    QCOMPARE(forms.size(), names.size());
    for (int i = 0; i < forms.size(); ++i) {
        QCOMPARE(forms[i]->objectName(), names[i]);
        QCOMPARE(forms[i]->windowTitle(), expected[i].first);
        QCOMPARE(forms[i]->size(), expected[i].second);
        // Each form is a window of its own and is not modal.
        QVERIFY(forms[i]->isWindow());
        QVERIFY(!forms[i]->isModal());
        QCOMPARE(f.frame().form(std::size_t(i)), forms[i]);
    }
}

void TestFrame::menuEntries() {
    FrameFixture f;
    const QList<std::pair<QString, QStringList>> expected{
        {u"房间管理(&F)"_s, {u"房间录入\tCtrl+L(&L)"_s, u"房间修改\tCtrl+X(&X)"_s, {}, u"退出系统(&X)"_s}},
        {u"住宿管理(&Z)"_s,
         {u"住宿情况\tCtrl+F(&F)"_s,
          {},
          u"办理入住\tCtrl+R(&R)"_s,
          u"调换房间\tCtrl+T(&T)"_s,
          u"办理迁出\tCtrl+Q(&Q)"_s,
          u"批量删除\tCtrl+D(&D)"_s,
          u"批量入住(&P)"_s}},
        {u"信息查询(&C)"_s, {u"人物查询(&R)"_s, u"房间查询(&F)"_s}},
        {u"数据统计(&S)"_s, {u"人数统计\tCtrl+R(&R)"_s, u"房间统计\tCrtl+F(&F)"_s}},
        {u"调房记录(&T)"_s, {u"查看记录\tCtrl+C(&C)"_s}},
        {u"费用管理(&Y)"_s, {u"水电费\tCtrl+S(&S)"_s, u"房租费\tCtrl+F(&F)"_s}},
        {u"财产管理(&W)"_s, {u"维修登记\tCtrl+W(&W)"_s, u"记录查询\tCtrl+J(&J)"_s}},
        {u"系统管理(&X)"_s, {u"添加用户\tCtrl+t(&t)"_s, u"操作日志(&L)"_s}},
    };
    const QList<QAction*> popups = f.frame().menuBar()->actions();
    QCOMPARE(popups.size(), expected.size());
    for (int i = 0; i < popups.size(); ++i) {
        QCOMPARE(popups[i]->text(), expected[i].first);
        QStringList texts;
        for (const QAction* entry : popups[i]->menu()->actions()) {
            // A separator is recorded as an empty string, matching the empty entries in expected.
            texts.append(entry->isSeparator() ? QString() : entry->text());
            QVERIFY(entry->isEnabled());
        }
        QCOMPARE(texts, expected[i].second);
    }
}

// Each key an entry shows opens what the entry opens, from whichever of our windows is
// active; a key shown twice belongs to its first entry.
void TestFrame::shortcutsOpenTheirForms() {
    FrameFixture f;
    QStringList keys;
    QStringList unkeyed;
    for (QAction* popup : f.frame().menuBar()->actions())
        for (QAction* entry : popup->menu()->actions()) {
            // Only entries whose text shows a key after a tab are checked; separators and the
            // other entries are skipped.
            if (entry->isSeparator() || entry->text().indexOf(u'\t') < 0)
                continue;
            // An entry that shows a key but has no shortcut bound is collected for the check at
            // the end instead of being pressed.
            if (entry->shortcut().isEmpty()) {
                unkeyed.append(entry->text());
                continue;
            }
            keys.append(entry->shortcut().toString());
            const auto hideAll = [&f] {
                for (zorv::Form* form : f.frame().findChildren<zorv::Form*>(Qt::FindDirectChildrenOnly))
                    form->hide();
            };
            // Hides every form first, so visibleForms lists only what the entry opened.
            hideAll();
            entry->trigger();
            const QStringList byMenu = f.visibleForms();
            QVERIFY2(!byMenu.isEmpty(), qPrintable(entry->text()));
            // Pressed in the main window, and again in a form of another entry.
            const QList<QWidget*> windows{&f.frame(), f.frame().findChild<zorv::Form*>()};
            for (QWidget* active : windows) {
                hideAll();
                active->show();
                // The offscreen screen activates no window by itself.
                QApplication::setActiveWindow(active);
                QCOMPARE(QApplication::activeWindow(), active);
                // Only the first key combination of the shortcut is pressed.
                const QKeyCombination combination = entry->shortcut()[0];
                QTest::keyClick(active, combination.key(), combination.keyboardModifiers());
                QStringList byKey = f.visibleForms();
                // The first form is shown only to receive the key. When the entry does not open
                // it, it is removed before byKey is compared with byMenu.
                if (active != &f.frame() && !byMenu.contains(active->objectName()))
                    byKey.removeOne(active->objectName());
                QCOMPARE(byKey, byMenu);
            }
        }
    // Eleven keys in menu order, each listed once; the later entries that show Ctrl+R and Ctrl+F
    // are among the unkeyed texts below.
    QCOMPARE(keys, (QStringList{u"Ctrl+L"_s, u"Ctrl+X"_s, u"Ctrl+F"_s, u"Ctrl+R"_s, u"Ctrl+T"_s, u"Ctrl+Q"_s,
                                u"Ctrl+D"_s, u"Ctrl+C"_s, u"Ctrl+S"_s, u"Ctrl+W"_s, u"Ctrl+J"_s}));
    // The four entries whose text shows a key while no shortcut is bound, with their texts exactly
    // as displayed.
    QCOMPARE(unkeyed, (QStringList{u"人数统计\tCtrl+R(&R)"_s, u"房间统计\tCrtl+F(&F)"_s, u"房租费\tCtrl+F(&F)"_s,
                                   u"添加用户\tCtrl+t(&t)"_s}));
}

// Ctrl+C and Ctrl+X keep their editing meaning in a field, Ctrl+C in a list.
void TestFrame::editingKeysStayInFieldsAndLists() {
    FrameFixture f;
    zorv::Form* form = f.form(u"CSelectPersonDlg"_s);
    QVERIFY(form);
    form->show();
    QApplication::setActiveWindow(form);
    auto* field = form->findChild<QLineEdit*>();
    QVERIFY(field);
    field->setFocus();
    field->setText(u"2004001"_s);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"2004001"_s);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    // Ctrl+C and Ctrl+X are also menu keys in shortcutsOpenTheirForms, so only this form staying
    // visible shows that the field kept them.
    QCOMPARE(f.visibleForms(), QStringList{form->objectName()});

    auto* list = form->findChild<zorv::ResultList*>();
    QVERIFY(list);
    // Gives the list a column and a row, so there is a selected row to copy.
    list->insertColumn(u"学号"_s);
    list->appendRow(QStringList{u"2004009"_s});
    list->setFocus();
    list->selectRow(0);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // Only containment is checked, so other text around the copied cell does not matter.
    QVERIFY2(QApplication::clipboard()->text().contains(u"2004009"_s), qPrintable(QApplication::clipboard()->text()));
    QCOMPARE(f.visibleForms(), QStringList{form->objectName()});
}

void TestFrame::toolbarAndStatusBar() {
    FrameFixture f;
    auto* toolBar = f.frame().findChild<QToolBar*>();
    QVERIFY(toolBar);
    QCOMPARE(f.frame().toolBarArea(toolBar), Qt::TopToolBarArea);
    QCOMPARE(toolBar->allowedAreas(), Qt::AllToolBarAreas);
    QVERIFY(toolBar->isMovable());
    QCOMPARE(toolBar->iconSize(), QSize(78, 50));
    QStringList commands;
    for (QAction* action : toolBar->actions()) {
        commands.append(action->objectName());
        // Every toolbar button is 100 by 57, with 78 by 50 icons.
        QCOMPARE(toolBar->widgetForAction(action)->size(), QSize(100, 57));
        QVERIFY(!action->icon().isNull());
    }
    // Object names are command numbers as text, in toolbar order.
    QCOMPARE(commands, (QStringList{u"32786"_s, u"32788"_s, u"2056"_s, u"57665"_s}));
    QToolButton* exit = toolButton(f.frame(), 57665);
    QVERIFY(exit);
    QCOMPARE(exit->toolTip(), u"退出"_s);
    QCOMPARE(exit->defaultAction()->statusTip(), u"退出应用程序；提示保存文档"_s);

    QStatusBar* status = f.frame().statusBar();
    auto* idle = status->findChild<QLabel*>(u"idleText"_s);
    QVERIFY(idle);
    QCOMPARE(idle->text(), u"就绪"_s);
    QVERIFY(idle->isVisible());
    for (const QString& lock : {u"CAP"_s, u"NUM"_s, u"SCRL"_s})
        QVERIFY2(status->findChild<QLabel*>(lock), qPrintable(lock));
    // A fly-by text takes the place of the idle text while it is shown.
    exit->defaultAction()->showStatusText(exit);
    QCOMPARE(status->currentMessage(), u"退出应用程序；提示保存文档"_s);
    QVERIFY(!idle->isVisible());
    status->clearMessage();
    // Clearing the message brings the idle text back.
    QVERIFY(idle->isVisible());
}

void TestFrame::helpPageIsOurs() {
    UrlCatcher catcher;
    // Registered before the fixture, so the help button's file URL reaches catcher; it is unset
    // right after the click so later tests open URLs as usual.
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    FrameFixture f;
    QToolButton* help = toolButton(f.frame(), 2056);
    QVERIFY(help);
    QTest::mouseClick(help, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(u"file"_s);

    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.constFirst();
    QVERIFY(url.isLocalFile());
    // The URL must name an existing local file.
    QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
    QVERIFY(f.visibleForms().isEmpty());
    // The browser took it: no window of ours.
    QVERIFY(!f.frame().findChild<zorv::HelpWindow*>());
}

void TestFrame::helpWithoutBrowser_data() {
    QTest::addColumn<bool>("fileThere"); // the page next to the program, else a page missing
    QTest::newRow("page next to the program") << true;
    QTest::newRow("page missing") << false;
}

// Where nothing opens the page, our own window shows it (the copy built in when the file
// is gone), made once.
void TestFrame::helpWithoutBrowser() {
    QFETCH(bool, fileThere);
    QTemporaryDir elsewhere;
    // With fileThere, the frame's own help page; otherwise a path inside a new empty temporary
    // directory, where no page exists.
    const QUrl page =
        fileThere ? zorv::CMainFrame::helpPage() : QUrl::fromLocalFile(elsewhere.filePath(u"help/index.html"_s));
    FrameFixture f;
    QList<QUrl> asked;
    // Records each URL and returns false, as if no browser had opened it, so openHelp has to show
    // its own window.
    const auto nothingOpens = [&asked](const QUrl& url) {
        asked.append(url);
        return false;
    };

    zorv::HelpWindow* window = zorv::openHelp(f.frame(), page, nothingOpens);
    QCOMPARE(asked, QList<QUrl>{page});
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), u"帮助"_s);
    // The window, frame included, fits within 1024 by 768.
    QVERIFY(window->frameGeometry().width() <= 1024 && window->frameGeometry().height() <= 768);
    const QString text = window->browser()->toPlainText();
    for (const QString& section : {u"禾岫宿舍管理系统 V2.8"_s, u"批量入住"_s, u"名册格式"_s, u"GB18030"_s,
                                   u"200,000 行"_s, u"用户与登录"_s, u"列表的复制、导出和打印"_s, u"Ctrl+P"_s})
        QVERIFY2(text.contains(section), qPrintable(section));
    QVERIFY(f.visibleForms().isEmpty());

    window->hide();
    // A second call returns the same window and shows it again, so only one HelpWindow child ever
    // exists.
    QCOMPARE(zorv::openHelp(f.frame(), page, nothingOpens), window);
    QVERIFY(window->isVisible());
    QCOMPARE(f.frame().findChildren<zorv::HelpWindow*>().size(), 1);

    // A desktop that opens it leaves our window alone.
    window->hide();
    // openHelp returns null when the opener reports success.
    QVERIFY(!zorv::openHelp(f.frame(), page, [](const QUrl&) { return true; }));
    QVERIFY(!window->isVisible());
}

void TestFrame::closeAsksFirst_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Six rows: three ways to close the window, each answered with OK and with Cancel.
    for (const QString& how : {u"close box"_s, u"menu"_s, u"toolbar"_s}) {
        QTest::newRow(qPrintable(how + u" OK"_s)) << how << QMessageBox::Ok;
        QTest::newRow(qPrintable(how + u" Cancel"_s)) << how << QMessageBox::Cancel;
    }
}

void TestFrame::closeAsksFirst() {
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);

    // Set up before the fixture, so it answers the question when it appears.
    MessageBoxAnswerer answerer;
    answerer.expect(answer);
    FrameFixture f;
    // Opens a form first; a cancelled close must leave that form, CComeRoomDlg, visible.
    f.clickItem(1);
    if (how == u"close box"_s) {
        f.frame().close();
    } else if (how == u"toolbar"_s) {
        QTest::mouseClick(toolButton(f.frame(), 57665), Qt::LeftButton);
    } else {
        QAction* exit = nullptr;
        for (QAction* entry : f.frame().menuBar()->actions().constFirst()->menu()->actions())
            if (entry->objectName() == u"57665"_s)
                exit = entry;
        QVERIFY(exit);
        exit->trigger();
    }

    // Keeps processing events until the question has been recorded.
    QTRY_COMPARE(answerer.records().size(), 1);
    const MessageBoxAnswerer::Record& box = answerer.records().constFirst();
    QCOMPARE(box.text, u"你确定要退出系统吗？"_s);
    QCOMPARE(box.caption, u"ZORV"_s);
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    const bool stays = answer == QMessageBox::Cancel;
    QCOMPARE(f.frame().isVisible(), stays);
    if (stays)
        QCOMPARE(f.visibleForms(), QStringList{u"CComeRoomDlg"_s});
}

void TestFrame::removalQuestions_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("result");
    const QString item = u"Are you sure you want to remove this folder shortcut?"_s;
    const QString folder = u"Are you sure you want to remove the specified folder?"_s;
    // Code 7 drops an item and 8 drops a folder; result is how many entries the answer removes, 1
    // for Yes and 0 for No.
    QTest::newRow("item yes") << 7 << QMessageBox::Yes << item << 1;
    QTest::newRow("item no") << 7 << QMessageBox::No << item << 0;
    QTest::newRow("folder yes") << 8 << QMessageBox::Yes << folder << 1;
    QTest::newRow("folder no") << 8 << QMessageBox::No << folder << 0;
}

void TestFrame::removalQuestions() {
    QFETCH(int, code);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(int, result);

    MessageBoxAnswerer answerer;
    answerer.expect(answer);
    FrameFixture f;
    zorv::CNavBarCtrl* bar = f.frame().navBar();
    const int folders = bar->GetFolderCount();
    const int items = bar->GetItemCount();
    // Through the bar, so that its answer is what the bar acts on.
    const bool removed = code == 7 ? bar->DropItem(0) : bar->DropFolder(0);

    QCOMPARE(answerer.records().size(), 1);
    const MessageBoxAnswerer::Record& box = answerer.records().constFirst();
    QCOMPARE(box.text, question);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(removed, result == 1);
    if (code == 7)
        QCOMPARE(bar->GetItemCount(), items - result);
    else
        QCOMPARE(bar->GetFolderCount(), folders - result);
}

void TestFrame::destructionAsksNothing() {
    MessageBoxAnswerer answerer;
    {
        FrameFixture f;
        // Opens a form before the frame is destroyed at the end of the block.
        f.clickItem(0);
    }
    // Lets queued events run, so a question raised during destruction would still be recorded.
    QTest::qWait(20);
    QVERIFY(answerer.records().isEmpty());
}

// Called from the shared test program through the declaration in suites.h.
int runFrameTests(int argc, char** argv) {
    TestFrame suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_frame.moc"
