// The menu, toolbar and status bar of the main window.
#include "shell/CMainFrame.h"

#include "art/Artwork.h"
#include "data/Session.h"
#include "shell/Commands.h"
#include "shell/FormRegistry.h"
#include "shell/HelpWindow.h"
#include "shell/LockIndicators.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

constexpr int ToolBarId = 0xE800;
constexpr int StatusBarId = 0xE801;
constexpr QSize ToolButtonSize(100, 57);

struct MenuEntry {
    int command; // 0: a separator
    const char16_t* text;
};

struct Popup {
    const char16_t* title;
    std::initializer_list<MenuEntry> entries;
};

// The key an entry's text shows after its tab ("Ctrl+L(&L)" shows Ctrl+L); one entry
// misspells Ctrl, and a letter is a key whatever its case.
QKeySequence shownKey(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0)
        return {};
    QString key = text.sliced(tab + 1);
    key.truncate(key.indexOf(u'('));
    key.replace(u"Crtl+"_s, u"Ctrl+"_s);
    return QKeySequence::fromString(key.toUpper(), QKeySequence::PortableText);
}

} // namespace

QAction* CMainFrame::commandAction(int command, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    if (const auto showing = shownBy(command))
        connect(action, &QAction::triggered, this, [this, s = *showing] { showForm(s); });
    // Every other entry is enabled and does nothing.
    return action;
}

void CMainFrame::createMenu() {
    namespace cmd = command;
    // An entry names its command; the form a command shows comes from the form registry.
    const std::initializer_list<Popup> popups{
        {u"房间管理(&F)",
         {{cmd::RoomEntry, u"房间录入\tCtrl+L(&L)"},
          {cmd::RoomChange, u"房间修改\tCtrl+X(&X)"},
          {0, nullptr},
          {cmd::Exit, nullptr}}},
        {u"住宿管理(&Z)",
         {{cmd::Residence, u"住宿情况\tCtrl+F(&F)"},
          {0, nullptr},
          {cmd::CheckIn, u"办理入住\tCtrl+R(&R)"},
          {cmd::Transfer, u"调换房间\tCtrl+T(&T)"},
          {cmd::CheckOut, u"办理迁出\tCtrl+Q(&Q)"},
          {cmd::BatchDelete, u"批量删除\tCtrl+D(&D)"},
          {cmd::BatchCheckIn, u"批量入住(&P)"}}},
        {u"信息查询(&C)", {{cmd::PersonQuery, u"人物查询(&R)"}, {cmd::RoomQuery, u"房间查询(&F)"}}},
        {u"数据统计(&S)", {{cmd::HeadCount, u"人数统计\tCtrl+R(&R)"}, {cmd::RoomCount, u"房间统计\tCrtl+F(&F)"}}},
        {u"调房记录(&T)", {{cmd::TransferRecords, u"查看记录\tCtrl+C(&C)"}}},
        {u"费用管理(&Y)", {{cmd::UtilityFees, u"水电费\tCtrl+S(&S)"}, {cmd::Rent, u"房租费\tCtrl+F(&F)"}}},
        {u"财产管理(&W)", {{cmd::RepairEntry, u"维修登记\tCtrl+W(&W)"}, {cmd::RepairQuery, u"记录查询\tCtrl+J(&J)"}}},
        {u"系统管理(&X)", {{cmd::AddUser, u"添加用户\tCtrl+t(&t)"}, {cmd::AuditTrail, u"操作日志(&L)"}}},
    };
    // The exit entry is the toolbar's exit command.
    QAction* exit = findChild<QAction*>(QString::number(command::Exit));
    QList<QKeySequence> taken;
    for (const Popup& popup : popups) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf16(popup.title));
        for (const MenuEntry& entry : popup.entries) {
            if (entry.command == 0) {
                menu->addSeparator();
            } else if (entry.command == command::Exit) {
                menu->addAction(exit);
            } else {
                QAction* action = commandAction(entry.command, QString::fromUtf16(entry.text));
                // A key shown twice belongs to its first entry. The forms are windows of
                // their own, so the keys work in each; a field or a list keeps its editing keys.
                if (const QKeySequence key = shownKey(action->text()); !key.isEmpty() && !taken.contains(key)) {
                    taken.append(key);
                    action->setShortcut(key);
                    action->setShortcutContext(Qt::ApplicationShortcut);
                }
                menu->addAction(action);
            }
        }
    }
}

void CMainFrame::createToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QString::number(ToolBarId));
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar->setIconSize(art::ToolbarImageSize);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setContentsMargins(0, 0, 0, 0);
    addToolBar(Qt::TopToolBarArea, toolBar);

    auto button = [&](int index, int id, auto handler) {
        auto* action = new QAction(QIcon(QPixmap::fromImage(art::toolbarPicture(index))), QString(), this);
        action->setObjectName(QString::number(id));
        action->setIconVisibleInMenu(false);
        connect(action, &QAction::triggered, this, handler);
        toolBar->addAction(action);
        toolBar->widgetForAction(action)->setFixedSize(ToolButtonSize);
        return action;
    };
    const auto showsForm = [this](int id) { return [this, s = *shownBy(id)] { showForm(s); }; };
    button(0, command::Users, showsForm(command::Users));
    button(1, command::Password, showsForm(command::Password));
    // Where no browser opens the page, it shows in a window of ours.
    button(2, command::Help, [this] { openHelp(*this, helpPage()); });
    QAction* exit = button(3, command::Exit, [this] { close(); });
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
    const auto& user = Session::user();
    auto* label = statusBar()->findChild<QLabel*>(u"userText"_s);
    label->setText(user ? u"当前用户：%1（%2）"_s.arg(user->name, Accounts::roleText(user->role)) : QString());
}

} // namespace zorv
