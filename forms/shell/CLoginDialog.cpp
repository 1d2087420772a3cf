/*
 * Builds a login dialog: a banner image, a group with a user-name field and a password field, a
 * login button and an exit button, and a boxed note. The buttons only accept or reject the dialog,
 * and nothing here reads or checks the typed texts. Those texts stay in the fields, which carry
 * the object names "1000" and "1001".
 */
#include "forms/shell/CLoginDialog.h"

#include "art/Artwork.h"
#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CLoginDialog::CLoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"CLoginDialog"_s);
    setWindowTitle(u"欢迎您登陆禾岫软件"_s);
    setWindowIcon(QIcon(QPixmap::fromImage(zorv::art::navIcon(zorv::art::EmblemIcon, 32))));

    auto* banner = new QLabel(this);
    banner->setObjectName(u"161"_s);
    banner->setPixmap(QPixmap::fromImage(zorv::art::loginBanner(QSize(380, 64))));

    auto* group = new QGroupBox(u"用户登陆"_s, this);
    auto* grid = new zorv::FieldGrid(1, group);
    grid->add(u"用 户 名："_s, zorv::Fields::textEdit(group, u"1000"_s));
    // The password field is kept in a variable so its echo mode can be set to Password before it
    // goes into the grid.
    QLineEdit* password = zorv::Fields::textEdit(group, u"1001"_s);
    password->setEchoMode(QLineEdit::Password);
    grid->add(u"密    码："_s, password);

    auto* login = new QPushButton(u"登  陆"_s, this);
    login->setObjectName(u"1"_s);
    // As the default button, login is pressed by Enter, which accepts the dialog.
    login->setDefault(true);
    auto* quit = new QPushButton(u"退  出"_s, this);
    quit->setObjectName(u"2"_s);
    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(login);
    buttons->addWidget(quit);
    buttons->addStretch();

    auto* note = new QLabel(u"  初始密码：7351  推荐在1024×768分辨率下运行此程序   "_s, this);
    note->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    // The outer layout has no margin except at the bottom, so the banner reaches the dialog's
    // edges. The body below gets its own side margins.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(group);
    body->addLayout(buttons);
    body->addWidget(note);
    layout->addLayout(body);
}
