/*
 * Builds the login form, and onLogIn runs each try. A try calls Accounts::logIn inside
 * runRetrying. A database error is shown and leaves the form as it was. A success keeps the
 * account and accepts the form. A failure disables the login button for the current delay, doubles
 * that delay up to the cap, and shows one message, adding the account's wait when the register
 * reports one.
 */
#include "shell/CLoginDialog.h"

#include "art/Artwork.h"
#include "data/DbError.h"
#include "data/Retry.h"
#include "ui/FailureText.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

const QString CLoginDialog::FailureText = u"用户名或密码错误，请重新输入！"_s;

QString CLoginDialog::waitText(std::chrono::seconds wait) {
    // Splits into whole minutes and leftover seconds: 45 s gives "45秒", 120 s gives "2分钟" and 90 s
    // gives "1分30秒".
    const qint64 minutes = wait.count() / 60;
    const qint64 seconds = wait.count() % 60;
    const QString time = minutes == 0   ? u"%1秒"_s.arg(seconds)
                         : seconds == 0 ? u"%1分钟"_s.arg(minutes)
                                        : u"%1分%2秒"_s.arg(minutes).arg(seconds);
    return u"该账户因多次登录失败已被暂时锁定，请在%1后再试。"_s.arg(time);
}

CLoginDialog::CLoginDialog(Connection& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(u"CLoginDialog"_s);
    setWindowTitle(u"欢迎您登陆禾岫软件"_s);
    setWindowIcon(QIcon(QPixmap::fromImage(art::navIcon(art::EmblemIcon, 32))));

    auto* banner = new QLabel(this);
    banner->setObjectName(u"161"_s);
    banner->setPixmap(QPixmap::fromImage(art::loginBanner(QSize(380, 64))));

    auto* group = new QGroupBox(u"用户登陆"_s, this);
    auto* grid = new FieldGrid(1, group);
    m_name = Fields::textEdit(group, Id::Name);
    grid->add(u"用 户 名："_s, m_name);
    m_password = Fields::textEdit(group, Id::Password, 0);
    m_password->setEchoMode(QLineEdit::Password);
    grid->add(u"密    码："_s, m_password);

    m_login = new QPushButton(u"登  陆"_s, this);
    m_login->setObjectName(QString::fromUtf16(Id::LogIn));
    m_login->setDefault(true);
    auto* quit = new QPushButton(u"退  出"_s, this);
    quit->setObjectName(QString::fromUtf16(Id::Quit));
    connect(m_login, &QPushButton::clicked, this, &CLoginDialog::onLogIn);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(quit);
    buttons->addStretch();

    auto* note = new QLabel(u"  推荐在1024×768分辨率下运行此程序   "_s, this);
    note->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(group);
    body->addLayout(buttons);
    body->addWidget(note);
    layout->addLayout(body);
}

void CLoginDialog::setDelays(int firstMs, int maxMs) {
    m_firstDelayMs = firstMs;
    m_maxDelayMs = maxMs;
    // The next failure waits firstMs again, whatever delays came before.
    m_nextDelayMs = firstMs;
}

void CLoginDialog::onLogIn() {
    // No try is made while the wait after a failure runs.
    if (!m_login->isEnabled())
        return;
    Accounts::LogInResult result;
    try {
        // Another desk's login at the same moment may make the server ask for another run.
        runRetrying(m_db, [&] { result = Accounts::logIn(m_db, m_name->text(), m_password->text()); });
    } catch (const DbError& error) {
        // The password field keeps its text, since the register gave no answer.
        warn(failureText(error));
        return;
    }
    // The password is cleared after every answer, right or wrong.
    m_password->clear();
    if (result) {
        m_account = result.account;
        accept();
        return;
    }
    // The next try waits; the wait doubles with each failure.
    m_login->setEnabled(false);
    // The timer is tied to the button, so it does nothing if the button is destroyed first.
    QTimer::singleShot(m_nextDelayMs, m_login, [button = m_login] { button->setEnabled(true); });
    // With the defaults the waits run 500, 1000, 2000, 4000 and 8000 ms, then stay at 8000.
    m_nextDelayMs = std::min(m_nextDelayMs * 2, m_maxDelayMs);
    // When the register holds the account back, its remaining wait is added as a second line.
    warn(result.wait.count() > 0 ? FailureText + u'\n' + waitText(result.wait) : FailureText);
    m_password->setFocus();
}

} // namespace zorv
