/*
 * Builds the account-management form: name and password fields, a role combo box, add, list and
 * delete buttons, an account list, and a note shown while managing is denied. mayManage decides
 * the rights. With a logged-in user, only an administrator may manage; with nobody logged in,
 * anyone may until an account exists. updateRights applies that on each showing and after the
 * first account is added. Each command checks mayManage again inside its action, so disabled
 * buttons are not the only barrier.
 */
#include "forms/shell/CUserDlg.h"

#include "data/Accounts.h"
#include "data/DbError.h"
#include "data/Row.h"
#include "data/Session.h"
#include "forms/shell/AccountTexts.h"
#include "register/Refusal.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"
#include "ui/ResultList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CUserDlg::Id;

constexpr FieldSpec Table[] = {
    {.id = Id::Name, .label = u"用 户 名："},
    {.id = Id::Password, .label = u"密    码：", .kind = FieldKind::Password, .maxBytes = 0},
    {.id = Id::Repeated, .label = u"重输密码：：", .kind = FieldKind::Password, .maxBytes = 0},
};

constexpr ListColumn Columns[] = {
    {u"用户名", u"用 户 名", 78},
    {u"角色", u"角  色", 52},
    {u"创建时间", nullptr, 122},
    {u"最后登录", nullptr, 122},
};

} // namespace

const QString CUserDlg::NotAllowedText = u"只有管理员才能管理用户"_s;
const QString CUserDlg::NotAllowedNote = u"只有管理员可以管理用户"_s;

CUserDlg::CUserDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_notAllowed(new QLabel(NotAllowedNote, this)),
      m_list(new ResultList(this, Id::List)) {
    // Enter and Escape both end the form, as its exit button does.
    setDialogKeys(DialogKeys::Standard);
    // A clerk sees why everything is grey, not only in the buttons' tooltips.
    m_notAllowed->setObjectName(QString::fromUtf16(Id::NotAllowed));
    m_notAllowed->setStyleSheet(u"color: #a02020;"_s);
    m_notAllowed->hide();

    auto* group = new QGroupBox(u"添加用户"_s, this);
    auto* grid = new FieldGrid(1, group);
    m_fields.placeIn(*grid);
    // The role is chosen next to the name.
    m_role = new QComboBox(this);
    m_role->setObjectName(QString::fromUtf16(Id::Role));
    // The combo box keeps each role as an int, which onAdd casts back. Clerk is listed first, so
    // resetting to index 0 after an add selects Clerk.
    for (const Accounts::Role role : {Accounts::Role::Clerk, Accounts::Role::Administrator, Accounts::Role::Viewer})
        m_role->addItem(Accounts::roleText(role), int(role));
    // The combo box goes in row 0, column 2 of the grid, beside the name field.
    grid->addWidget(m_role, 0, 2);

    QPushButton* add = Fields::button(this, Id::Add, u"添加用户"_s);
    QPushButton* list = Fields::button(this, Id::ListUsers, u"用户列表"_s);
    QPushButton* remove = Fields::button(this, Id::Delete, u"删除用户"_s);
    // Quit is not in m_commands, so it stays enabled while the other commands are greyed out.
    m_commands = {add, list, remove};
    connect(add, &QPushButton::clicked, this, &CUserDlg::onAdd);
    connect(list, &QPushButton::clicked, this, &CUserDlg::onList);
    connect(remove, &QPushButton::clicked, this, &CUserDlg::onDelete);
    auto* commands = new QVBoxLayout;
    for (QPushButton* button : std::as_const(m_commands))
        commands->addWidget(button);
    QPushButton* quit = Fields::button(this, Id::Quit, u"退出程序"_s);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    commands->addStretch();
    commands->addWidget(quit);

    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addLayout(commands);

    m_list->setColumns(Columns, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_notAllowed);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
}

bool CUserDlg::mayManage() {
    // With a session user, the role alone decides; the account count is not consulted.
    if (Session::user())
        return Session::isAdministrator();
    try {
        // With nobody logged in, managing is allowed only while no account exists, so the very
        // first account can be made without logging in.
        return !Accounts::anyAccount(db());
    } catch (const DbError&) {
        // If the database cannot be asked, managing is denied.
        return false;
    }
}

void CUserDlg::updateRights() {
    const bool allowed = mayManage();
    for (QPushButton* button : std::as_const(m_commands)) {
        button->setEnabled(allowed);
        button->setToolTip(allowed ? QString() : NotAllowedText);
    }
    m_role->setEnabled(allowed);
    m_notAllowed->setVisible(!allowed);
}

void CUserDlg::showEvent(QShowEvent* event) {
    updateRights();
    Form::showEvent(event);
}

void CUserDlg::hideEvent(QHideEvent* event) {
    m_fields.edit(Id::Password)->clear();
    m_fields.edit(Id::Repeated)->clear();
    Form::hideEvent(event);
}

void CUserDlg::onAdd() {
    const QString name = m_fields.text(Id::Name).trimmed();
    const auto role = Accounts::Role(m_role->currentData().toInt());
    bool first = false;
    const Outcome outcome = runAction(
        [&] {
        if (!mayManage())
            throw Refusal{NotAllowedText + u"！"_s};
        // Measured inside the action, just before the add, so `first` is true only when this add
        // created the first account.
        first = !Accounts::anyAccount(db());
        try {
            Accounts::add(db(), name, m_fields.text(Id::Password), m_fields.text(Id::Repeated), role);
        } catch (const Accounts::Refused& refused) {
            throw Refusal{accountRefusalText(refused.problem)};
        }
    }, {{}, Accounts::Role::Administrator});
    if (outcome != Outcome::Done)
        return;
    m_fields.clear();
    m_role->setCurrentIndex(0);
    // The list is reloaded so the new account shows at once.
    onList();
    if (first) {
        // After the first account is added with nobody logged in, mayManage now returns false. The
        // commands grey out and the note appears until someone logs in.
        updateRights();
        inform(u"已添加管理员 %1。以后启动程序时需要登录。"_s.arg(name));
    }
}

void CUserDlg::onList() {
    m_list->deleteAllItems();
    runQuery([&] {
        for (const Row& row : Accounts::list(db()))
            m_list->appendRow(row);
    });
}

void CUserDlg::onDelete() {
    const int selected = m_list->currentIndex().row();
    // A current index can outlive a cleared selection, so the row must also still be selected.
    if (selected < 0 || !m_list->selectionModel()->isRowSelected(selected)) {
        refuse(u"请先在用户列表中选择要删除的用户！"_s);
        return;
    }
    // The name is taken before the question is asked, and the action uses this name rather than
    // the row current at that later moment.
    const QString name = m_list->row(selected).text(Accounts::NameColumn);
    if (!askYesNo(u"确定要删除用户 %1 吗？"_s.arg(name)))
        return;
    const auto& actor = Session::user();
    const Outcome outcome = runAction([&] {
        if (!mayManage())
            throw Refusal{NotAllowedText + u"！"_s};
        try {
            // The acting user's name is passed along; it is empty when nobody is logged in.
            Accounts::remove(db(), name, actor ? actor->name : QString());
        } catch (const Accounts::Refused& refused) {
            throw Refusal{accountRefusalText(refused.problem)};
        }
    }, {{}, Accounts::Role::Administrator});
    if (outcome == Outcome::Done)
        m_list->deleteRow(selected);
}

} // namespace zorv
