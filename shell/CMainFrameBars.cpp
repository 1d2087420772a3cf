// The menu, toolbar and status bar of the main window.
#include "shell/CMainFrame.h"

#include "art/Artwork.h"
#include "data/Session.h"
#include "shell/LockIndicators.h"
#include "shell/Navigation.h"
#include "ui/Form.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int ToolBarId = 0xE800;
constexpr int StatusBarId = 0xE801;
constexpr int ExitCommand = 57665;
constexpr QSize ToolButtonSize(100, 57);

struct MenuEntry {
    int command; // 0: a separator
    const char16_t* text;
};

struct Popup {
    const char16_t* title;
    std::initializer_list<MenuEntry> entries;
};

} // namespace

QAction* CMainFrame::commandAction(int command, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    if (const auto placement = zorv::commandPlacement(command))
        connect(action, &QAction::triggered, this, [this, p = *placement] { place(p); });
    // Every other entry is enabled and does nothing.
    return action;
}

void CMainFrame::createMenu() {
    const std::initializer_list<Popup> popups{
        {u"房间管理(&F)",
         {{32771, u"房间录入\tCtrl+L(&L)"}, {32772, u"房间修改\tCtrl+X(&X)"}, {0, nullptr}, {ExitCommand, nullptr}}},
        {u"住宿管理(&Z)",
         {{32787, u"住宿情况\tCtrl+F(&F)"},
          {0, nullptr},
          {1053, u"办理入住\tCtrl+R(&R)"},
          {32789, u"调换房间\tCtrl+T(&T)"},
          {32790, u"办理迁出\tCtrl+Q(&Q)"},
          {1054, u"批量删除\tCtrl+D(&D)"},
          {32801, u"批量入住(&P)"}}},
        {u"信息查询(&C)", {{32791, u"人物查询(&R)"}, {32783, u"房间查询(&F)"}}},
        {u"数据统计(&S)", {{32792, u"人数统计\tCtrl+R(&R)"}, {32793, u"房间统计\tCrtl+F(&F)"}}},
        {u"调房记录(&T)", {{32794, u"查看记录\tCtrl+C(&C)"}}},
        {u"费用管理(&Y)", {{32795, u"水电费\tCtrl+S(&S)"}, {32796, u"房租费\tCtrl+F(&F)"}}},
        {u"财产管理(&W)", {{32799, u"维修登记\tCtrl+W(&W)"}, {32800, u"记录查询\tCtrl+J(&J)"}}},
        {u"系统管理(&X)", {{32797, u"添加用户\tCtrl+t(&t)"}}},
    };
    // The exit entry is the toolbar's exit command.
    QAction* exit = findChild<QAction*>(QString::number(ExitCommand));
    for (const Popup& popup : popups) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf16(popup.title));
        for (const MenuEntry& entry : popup.entries) {
            if (entry.command == 0)
                menu->addSeparator();
            else if (entry.command == ExitCommand)
                menu->addAction(exit);
            else
                menu->addAction(commandAction(entry.command, QString::fromUtf16(entry.text)));
        }
    }
}

void CMainFrame::createToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QString::number(ToolBarId));
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar->setIconSize(zorv::art::ToolbarImageSize);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setContentsMargins(0, 0, 0, 0);
    addToolBar(Qt::TopToolBarArea, toolBar);

    auto button = [&](int index, int command, auto handler) {
        auto* action = new QAction(QIcon(QPixmap::fromImage(zorv::art::toolbarPicture(index))), QString(), this);
        action->setObjectName(QString::number(command));
        action->setIconVisibleInMenu(false);
        connect(action, &QAction::triggered, this, handler);
        toolBar->addAction(action);
        toolBar->widgetForAction(action)->setFixedSize(ToolButtonSize);
        return action;
    };
    button(0, 32786, [this] { place({zorv::FormId::User, QPoint(161, 98), {}}); });
    button(1, 32788, [this] { place({zorv::FormId::Password, QPoint(161, 98), {}}); });
    button(2, 2056, [] { QDesktopServices::openUrl(helpPage()); });
    QAction* exit = button(3, ExitCommand, [this] { close(); });
    exit->setText(u"退出系统(&X)"_s);
    exit->setToolTip(u"退出"_s);
    exit->setStatusTip(u"退出应用程序；提示保存文档"_s);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(StatusBarId));
    // Shown whenever no fly-by text is.
    auto* idle = new QLabel(u"就绪"_s, bar);
    idle->setObjectName(u"idleText"_s);
    bar->addWidget(idle, 1);
    auto* user = new QLabel(bar);
    user->setObjectName(u"userText"_s);
    bar->addPermanentWidget(user);
    new LockIndicators(bar);
}

void CMainFrame::showUser() {
    const auto& user = zorv::Session::user();
    auto* label = statusBar()->findChild<QLabel*>(u"userText"_s);
    label->setText(user ? u"当前用户：%1（%2）"_s.arg(user->name, zorv::Accounts::roleText(user->role)) : QString());
}
