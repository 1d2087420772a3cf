/*
 * Builds the change-password form for the user in Session: a read-only name field and three
 * password fields. showEvent writes the session's user name on each showing. The passwords are
 * emptied on every hide and after a successful change. onChange refuses at once when nobody is
 * logged in. Otherwise it calls Accounts::changePassword inside runAction and turns an
 * Accounts::Refused into a Refusal carrying accountRefusalText's text.
 */
#include "forms/shell/CPasswordDlg.h"

#include "data/Accounts.h"
#include "data/Session.h"
#include "forms/shell/AccountTexts.h"
#include "register/Refusal.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CPasswordDlg::Id;

constexpr FieldSpec Table[] = {
    {.id = Id::User, .label = u"当前用户："},
    {.id = Id::OldPassword, .label = u"原始密码：", .kind = FieldKind::Password, .maxBytes = 0},
    {.id = Id::NewPassword, .label = u"新的密码：", .kind = FieldKind::Password, .maxBytes = 0},
    {.id = Id::Repeated, .label = u"重输密码：", .kind = FieldKind::Password, .maxBytes = 0},
};

} // namespace

CPasswordDlg::CPasswordDlg(Connection& db, QWidget* parent) : Form(db, parent), m_fields(this, Table) {
    // Enter and Escape both end the form, as its exit button does.
    setDialogKeys(DialogKeys::Standard);

    auto* group = new QGroupBox(u"密码"_s, this);
    auto* grid = new FieldGrid(1, group);
    grid->setVerticalSpacing(14);
    m_fields.placeIn(*grid);
    // The name is shown, not typed. onChange takes the name from Session, never from this field.
    m_fields.setReadOnly({Id::User}, true);

    QPushButton* change = Fields::button(this, Id::Change, u"更  改"_s);
    QPushButton* quit = Fields::button(this, Id::Quit, u"退  出"_s);
    connect(change, &QPushButton::clicked, this, &CPasswordDlg::onChange);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void CPasswordDlg::showEvent(QShowEvent* event) {
    const auto& user = Session::user();
    // The name is refreshed at every showing because the session user may change between showings.
    // It is blank when nobody is logged in.
    m_fields.edit(Id::User)->setText(user ? user->name : QString());
    Form::showEvent(event);
}

void CPasswordDlg::hideEvent(QHideEvent* event) {
    // Clearing here means the typed passwords never remain in the form after it hides, whichever
    // way it was closed.
    clearPasswords();
    Form::hideEvent(event);
}

void CPasswordDlg::clearPasswords() const {
    for (const char16_t* id : {Id::OldPassword, Id::NewPassword, Id::Repeated})
        m_fields.edit(id)->clear();
}

void CPasswordDlg::onChange() {
    const auto& user = Session::user();
    if (!user) {
        refuse(u"当前没有登录的用户，无法更改密码！请先在用户管理中添加用户，然后重新启动程序并登录。"_s);
        return;
    }
    const Outcome outcome = runAction([&] {
        try {
            Accounts::changePassword(db(), user->name, m_fields.text(Id::OldPassword), m_fields.text(Id::NewPassword),
                                     m_fields.text(Id::Repeated));
        } catch (const Accounts::Refused& refused) {
            // Translating the account layer's problem code here gives the form its own wording for
            // each refusal.
            throw Refusal{accountRefusalText(refused.problem)};
        }
    }, {{}, Accounts::Role::Viewer});
    if (outcome != Outcome::Done)
        return;
    // Passwords are cleared only on success. After a refusal the typed texts stay so they can be
    // corrected.
    clearPasswords();
    inform(u"密码已更改。"_s);
}

} // namespace zorv
