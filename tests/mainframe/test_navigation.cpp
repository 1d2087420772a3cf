/*
 * Drives the main frame through its navigation bar, its menu and toolbar actions, and its form
 * registry, and checks which forms end up shown or hidden. Each test builds a fresh FrameFixture,
 * opens a folder with clickFolder, often calls showAllForms so that hiding can be seen, then
 * clicks a bar item or triggers a QAction found by its numeric command name. Visibility is always
 * compared against the order of allFormNames, so visibleForms must list forms in that same order.
 * The registry test checks the rows that the navigation depends on, and runNavigationTests hands
 * the suite to QTest::qExec.
 */
#include "FrameFixture.h"
#include "suites.h"

#include "shell/FormRegistry.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "ui/Form.h"
#include "ui/navbar/CNavBarCtrl.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// The command column holds zero for bar clicks, and any other value is a QAction object name. So a
// real command id of zero could never be tested through a menu row.
constexpr int ByBar = 0; // a row triggered by clicking an item of the bar

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsFormAndHidesOthers_data();
    void showsFormAndHidesOthers();
    void folderChangeHidesOtherFolders_data();
    void folderChangeHidesOtherFolders();
    void countPersonCaptionFollowsItem();
    void draggedItemOpensFormOfNewPosition();
    void registryRowsAgree();
};

// Each row opens a folder, shows every form, fires one trigger, and then expects one form at a
// given geometry while the forms in hides go hidden and all others stay visible. An empty caption
// skips the title check.
void TestNavigation::showsFormAndHidesOthers_data() {
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("command"); // ByBar, or the menu or toolbar command
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QRect>("at");
    QTest::addColumn<QStringList>("hides");
    QTest::addColumn<QString>("caption");

    const QRect wide(161, 98, 860, 620);
    // The item column is only read for bar rows. Command rows pass minus one there, and their
    // folder is deliberately not the form's own folder.
    auto row = [](const char* name, int folder, int item, int command, const QString& shows, QRect at,
                  const QStringList& hides, const QString& caption = {}) {
        QTest::newRow(name) << folder << item << command << shows << at << hides << caption;
    };
    row("房间录入", 0, 0, ByBar, u"CSetRoomDialog"_s, wide, {u"RepairRoomDialog"_s});
    row("信息修改", 0, 1, ByBar, u"RepairRoomDialog"_s, wide, {u"CSetRoomDialog"_s});
    const QStringList residence{u"CTiaoRoomDlg"_s, u"CQianRoomDlg"_s, u"CQianDelDlg"_s, u"CComeRoomDlg"_s,
                                u"CPiliangRuzhuDlg"_s};
    const QString batch = u"CPiliangRuzhuDlg"_s;
    row("住宿情况", 1, 0, ByBar, u"CFindRoomDlg"_s, {200, 98, 820, 620}, residence);
    row("办理入住", 1, 1, ByBar, u"CComeRoomDlg"_s, {161, 130, 860, 590},
        {u"CTiaoRoomDlg"_s, u"CQianRoomDlg"_s, u"CQianDelDlg"_s, batch});
    row("调换房间", 1, 2, ByBar, u"CTiaoRoomDlg"_s, {161, 130, 600, 330},
        {u"CComeRoomDlg"_s, u"CQianDelDlg"_s, u"CQianRoomDlg"_s, batch});
    row("办理迁出", 1, 3, ByBar, u"CQianRoomDlg"_s, {161, 130, 710, 350},
        {u"CComeRoomDlg"_s, u"CQianDelDlg"_s, u"CTiaoRoomDlg"_s, batch});
    row("批量删除", 1, 4, ByBar, u"CQianDelDlg"_s, {161, 130, 600, 230},
        {u"CComeRoomDlg"_s, u"CQianRoomDlg"_s, u"CTiaoRoomDlg"_s, batch});
    row("批量入住", 1, 5, ByBar, batch, {161, 130, 860, 560},
        {u"CComeRoomDlg"_s, u"CTiaoRoomDlg"_s, u"CQianRoomDlg"_s, u"CQianDelDlg"_s});
    row("人物查询", 2, 0, ByBar, u"CSelectPersonDlg"_s, wide, {u"CSelectFangDlg"_s, u"CQianRenDlg"_s});
    row("房间查询", 2, 1, ByBar, u"CSelectFangDlg"_s, wide, {u"CSelectPersonDlg"_s, u"CQianRenDlg"_s});
    row("迁出查询", 2, 2, ByBar, u"CQianRenDlg"_s, wide, {u"CSelectFangDlg"_s, u"CSelectPersonDlg"_s});
    // Both statistics items open the same CCountPerson form and differ only in its window title,
    // so these rows give a caption.
    row("人数统计", 3, 0, ByBar, u"CCountPerson"_s, {161, 98, 830, 620}, {}, u"对住宿的人数进行统计"_s);
    row("房间统计", 3, 1, ByBar, u"CCountPerson"_s, {161, 98, 830, 620}, {}, u"对空床位进行统计"_s);
    row("查看记录", 4, 0, ByBar, u"CTiaoFangDlg"_s, wide, {});
    row("设置标准", 5, 0, ByBar, u"CSetStdDlg"_s, {161, 98, 680, 350}, {u"CShuiDlg"_s, u"CFangZu"_s, u"CCountShui"_s});
    row("水电费", 5, 1, ByBar, u"CShuiDlg"_s, {161, 98, 860, 615}, {u"CSetStdDlg"_s, u"CFangZu"_s, u"CCountShui"_s});
    row("水电统计", 5, 2, ByBar, u"CCountShui"_s, {161, 98, 680, 460}, {u"CShuiDlg"_s, u"CSetStdDlg"_s, u"CFangZu"_s});
    row("房租结算", 5, 3, ByBar, u"CFangZu"_s, {161, 98, 650, 660}, {u"CShuiDlg"_s, u"CSetStdDlg"_s, u"CCountShui"_s});
    row("维修登记", 6, 0, ByBar, u"CWeixiuDlg"_s, {161, 98, 730, 510}, {u"CSelectXiuDlg"_s, u"CSelectSXiu"_s});
    row("公有查询", 6, 1, ByBar, u"CSelectXiuDlg"_s, {161, 98, 800, 460}, {u"CWeixiuDlg"_s, u"CSelectSXiu"_s});
    row("私有查询", 6, 2, ByBar, u"CSelectSXiu"_s, {161, 98, 800, 460}, {u"CWeixiuDlg"_s, u"CSelectXiuDlg"_s});
    row("违纪登记", 7, 0, ByBar, u"CWeiJiDlg"_s, {161, 98, 810, 510}, {u"CWeiJiCDlg"_s});
    row("违纪处理", 7, 1, ByBar, u"CWeiJiCDlg"_s, {161, 98, 810, 560}, {u"CWeiJiDlg"_s});

    // Menu entries act like the items, from whatever folder is open.
    row("menu 房间录入", 4, -1, 32771, u"CSetRoomDialog"_s, wide, {u"RepairRoomDialog"_s});
    row("menu 房间修改", 4, -1, 32772, u"RepairRoomDialog"_s, wide, {u"CSetRoomDialog"_s});
    row("menu 住宿情况", 0, -1, 32787, u"CFindRoomDlg"_s, {200, 98, 820, 620}, residence);
    row("menu 办理入住", 0, -1, 1053, u"CComeRoomDlg"_s, {161, 130, 860, 590},
        {u"CTiaoRoomDlg"_s, u"CQianRoomDlg"_s, u"CQianDelDlg"_s, batch});
    row("menu 调换房间", 0, -1, 32789, u"CTiaoRoomDlg"_s, {161, 130, 600, 330},
        {u"CComeRoomDlg"_s, u"CQianDelDlg"_s, u"CQianRoomDlg"_s, batch});
    row("menu 办理迁出", 0, -1, 32790, u"CQianRoomDlg"_s, {161, 130, 710, 350},
        {u"CComeRoomDlg"_s, u"CQianDelDlg"_s, u"CTiaoRoomDlg"_s, batch});
    row("menu 批量删除", 0, -1, 1054, u"CQianDelDlg"_s, {161, 130, 600, 230},
        {u"CComeRoomDlg"_s, u"CQianRoomDlg"_s, u"CTiaoRoomDlg"_s, batch});
    row("menu 人物查询", 1, -1, 32791, u"CSelectPersonDlg"_s, wide, {u"CSelectFangDlg"_s, u"CQianRenDlg"_s});
    row("menu 房间查询", 1, -1, 32783, u"CSelectFangDlg"_s, wide, {u"CSelectPersonDlg"_s, u"CQianRenDlg"_s});
    row("menu 人数统计", 1, -1, 32792, u"CCountPerson"_s, {161, 98, 830, 620}, {}, u"对住宿的人数进行统计"_s);
    row("menu 房间统计", 1, -1, 32793, u"CCountPerson"_s, {161, 98, 830, 620}, {}, u"对空床位进行统计"_s);
    row("menu 查看记录", 1, -1, 32794, u"CTiaoFangDlg"_s, wide, {});
    row("menu 水电费", 1, -1, 32795, u"CShuiDlg"_s, {161, 98, 860, 615},
        {u"CSetStdDlg"_s, u"CFangZu"_s, u"CCountShui"_s});
    row("menu 房租费", 1, -1, 32796, u"CFangZu"_s, {161, 98, 650, 660},
        {u"CShuiDlg"_s, u"CSetStdDlg"_s, u"CCountShui"_s});
    row("menu 维修登记", 1, -1, 32799, u"CWeixiuDlg"_s, {161, 98, 730, 510}, {u"CSelectXiuDlg"_s, u"CSelectSXiu"_s});
    row("menu 记录查询", 1, -1, 32800, u"CSelectXiuDlg"_s, {161, 98, 800, 460}, {u"CWeixiuDlg"_s, u"CSelectSXiu"_s});
    row("menu 添加用户", 1, -1, 32797, u"CUserDlg"_s, {441, 160, 420, 270}, {});
    row("menu 批量入住", 0, -1, 32801, batch, {161, 130, 860, 560},
        {u"CComeRoomDlg"_s, u"CTiaoRoomDlg"_s, u"CQianRoomDlg"_s, u"CQianDelDlg"_s});
    // The user and password forms hide nothing.
    row("toolbar users", 2, -1, 32786, u"CUserDlg"_s, {441, 160, 420, 270}, {});
    row("toolbar password", 2, -1, 32788, u"CPasswordDlg"_s, {181, 160, 260, 270}, {});
}

// The answerer records any message box raised during the row. The final check requires that none
// appeared, so a trigger that warns instead of showing its form fails here.
void TestNavigation::showsFormAndHidesOthers() {
    QFETCH(int, folder);
    QFETCH(int, item);
    QFETCH(int, command);
    QFETCH(QString, shows);
    QFETCH(QRect, at);
    QFETCH(QStringList, hides);
    QFETCH(QString, caption);

    zorv::test::MessageBoxAnswerer answerer;
    FrameFixture f;
    // Clicks only when the fixture is not already on the row's folder, so the row starts from that
    // folder whichever one the fixture opened with.
    if (folder != f.frame().navBar()->GetSelectedFolder())
        f.clickFolder(folder);
    QCOMPARE(f.frame().currentFolder(), folder);
    // Making every form visible first is what lets the test tell hidden forms apart from forms
    // that were never shown.
    f.showAllForms();

    if (command == ByBar) {
        f.clickItem(item);
    } else {
        // Menu and toolbar actions are found by object name, the decimal command id. For example,
        // 32788 looks up the action named "32788".
        QAction* action = f.frame().findChild<QAction*>(QString::number(command));
        QVERIFY(action);
        action->trigger();
    }

    zorv::Form* form = f.form(shows);
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->geometry(), at);
    if (!caption.isEmpty())
        QCOMPARE(form->windowTitle(), caption);
    // Builds the expected list by removing each hidden name from the full list, keeping registry
    // order. For the row for item 1 of folder 0, this is every form except CSetRoomDialog.
    QStringList expectVisible = allFormNames();
    for (const QString& hidden : hides)
        expectVisible.removeOne(hidden);
    QCOMPARE(f.visibleForms(), expectVisible);
    // Menu and toolbar commands leave the bar alone.
    QCOMPARE(f.frame().currentFolder(), folder);
    QCOMPARE(f.frame().navBar()->GetSelectedFolder(), folder);
    QVERIFY(answerer.records().isEmpty());
}

// Each row lists the forms that survive switching to that folder. CUserDlg and CPasswordDlg are
// appended to every row because a folder change never hides them.
void TestNavigation::folderChangeHidesOtherFolders_data() {
    QTest::addColumn<int>("folder");
    QTest::addColumn<QStringList>("staying");

    const QStringList shell{u"CUserDlg"_s, u"CPasswordDlg"_s};
    QTest::newRow("房间管理") << 0 << QStringList{u"CSetRoomDialog"_s, u"RepairRoomDialog"_s} + shell;
    QTest::newRow("住宿管理") << 1
                              << QStringList{u"CFindRoomDlg"_s, u"CComeRoomDlg"_s, u"CTiaoRoomDlg"_s,
                                             u"CQianRoomDlg"_s, u"CQianDelDlg"_s,  u"CPiliangRuzhuDlg"_s} +
                                     shell;
    QTest::newRow("信息查询") << 2 << QStringList{u"CSelectPersonDlg"_s, u"CSelectFangDlg"_s, u"CQianRenDlg"_s} + shell;
    QTest::newRow("数据统计") << 3 << QStringList{u"CCountPerson"_s} + shell;
    QTest::newRow("调房记录") << 4 << QStringList{u"CTiaoFangDlg"_s, u"CAuditDlg"_s} + shell;
    QTest::newRow("费用管理") << 5
                              << QStringList{u"CSetStdDlg"_s, u"CShuiDlg"_s, u"CFangZu"_s, u"CCountShui"_s} + shell;
    QTest::newRow("财产管理") << 6 << QStringList{u"CWeixiuDlg"_s, u"CSelectXiuDlg"_s, u"CSelectSXiu"_s} + shell;
    QTest::newRow("违纪管理") << 7 << QStringList{u"CWeiJiDlg"_s, u"CWeiJiCDlg"_s} + shell;
}

void TestNavigation::folderChangeHidesOtherFolders() {
    QFETCH(int, folder);
    QFETCH(QStringList, staying);

    FrameFixture f;
    // Starts on a different folder (3 when the target is 2, otherwise 2) so that the final click
    // is a real change even when the target is already open.
    f.clickFolder(folder == 2 ? 3 : 2);
    f.showAllForms();
    f.clickFolder(folder);

    QCOMPARE(f.frame().currentFolder(), folder);
    QCOMPARE(f.frame().navBar()->GetSelectedFolder(), folder);
    // Filters allFormNames instead of using staying directly, so the expected list has the same
    // order as visibleForms.
    QStringList expected;
    for (const QString& name : allFormNames())
        if (staying.contains(name))
            expected.append(name);
    QCOMPARE(f.visibleForms(), expected);
}

// The visit order 1, 0, 1 checks that the title switches in both directions on one form instance.
// No showAllForms is called, so CCountPerson must be the only visible form.
void TestNavigation::countPersonCaptionFollowsItem() {
    FrameFixture f;
    f.clickFolder(3);
    zorv::Form* form = f.form(u"CCountPerson"_s);
    for (const auto& [item, caption] :
         {std::pair{1, u"对空床位进行统计"_s}, {0, u"对住宿的人数进行统计"_s}, {1, u"对空床位进行统计"_s}}) {
        f.clickItem(item);
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(f.visibleForms(), QStringList{u"CCountPerson"_s});
    }
}

void TestNavigation::draggedItemOpensFormOfNewPosition() {
    FrameFixture f;
    zorv::CNavBarCtrl* bar = f.frame().navBar();
    // The fixture is expected to open on folder 1, whose item 4 is the batch delete item.
    QCOMPARE(bar->GetSelectedFolder(), 1);
    QCOMPARE(bar->GetItemText(4), u"批量删除"_s);

    // Press "批量删除", leave the items to start dragging, drop it on the first item.
    const QPoint from = bar->IconRect(4).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // Moving to x = 1 on the same row leaves the item icons, which starts the drag before the drop
    // on item 0.
    QTest::mouseMove(bar, QPoint(1, from.y()));
    QTest::mouseMove(bar, bar->IconRect(0).center());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->IconRect(0).center());

    // Dropping at 0 shifts the items between down by one, so the former item 3 now sits at
    // position 4.
    QCOMPARE(bar->GetItemText(0), u"批量删除"_s);
    QCOMPARE(bar->GetItemText(4), u"办理迁出"_s);
    // Forms follow the position, not the label.
    f.clickItem(0);
    QCOMPARE(f.visibleForms(), QStringList{u"CFindRoomDlg"_s});
    f.clickItem(4);
    QCOMPARE(f.visibleForms(), (QStringList{u"CFindRoomDlg"_s, u"CQianDelDlg"_s}));
}

// Walks every registry row once and collects the bar places and command ids it has seen.
// std::set::insert returns false in .second for a duplicate, which fails the check and names the
// offending form or command.
void TestNavigation::registryRowsAgree() {
    // What a new row can get wrong: a place or command that another row already has, a
    // group the bar lacks, a hidden form that is not registered.
    std::set<std::pair<int, int>> places;
    std::set<int> commands;
    QStringList names;
    for (const zorv::FormRow& row : zorv::formRegistry()) {
        names.append(zorv::formName(row));
        for (const zorv::FormTrigger& trigger : row.triggers) {
            // A negative group marks a trigger with no bar item, such as one reached only through
            // menu commands. Such a trigger is exempt from the place and group checks.
            if (trigger.bar.group >= 0) {
                QVERIFY(trigger.bar.group < int(zorv::barGroups().size()));
                QVERIFY2(places.insert({trigger.bar.group, trigger.bar.position}).second, qPrintable(names.last()));
            }
            for (const int command : trigger.commands)
                QVERIFY2(commands.insert(command).second, qPrintable(QString::number(command)));
        }
        for (const QMetaObject* hidden : row.hides)
            QVERIFY2(zorv::rowOf(*hidden), hidden->className());
    }
    // Registry order has to match allFormNames exactly, since every visibility comparison in this
    // suite relies on that order.
    QCOMPARE(names, allFormNames());
}

// Returns the number of failed test functions as reported by QTest::qExec.
int runNavigationTests(int argc, char** argv) {
    TestNavigation suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_navigation.moc"
