#include "shell/CZORVApp.h"

#include "art/Artwork.h"
#include "data/Accounts.h"
#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/OpenRegister.h"
#include "data/RegisterFile.h"
#include "data/Session.h"
#include "shell/CLoginDialog.h"
#include "shell/CMainFrame.h"
#include "shell/CSplashWnd.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// The register cannot be used at all: the program ends after this box.
void showConnectionFailure(const QString& reason) {
    warn(u"连接数据库失败!\r\n错误信息:%1"_s.arg(reason));
}

} // namespace

CZORVApp::CZORVApp(Options options) : m_options(std::move(options)) {}

CZORVApp::~CZORVApp() = default;

bool CZORVApp::InitInstance() {
    QIcon icon;
    for (const int side : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(art::navIcon(art::EmblemIcon, side)));
    QApplication::setWindowIcon(icon);
    // The forms' fixed column widths were laid out for a 12-pixel Chinese interface font.
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(12);
    QApplication::setFont(font);
    Session::logOut();
    m_loginLeft = false;

    // The file is opened and the hidden main window built while the picture shows, so
    // the main window appears as soon as the picture's time is over.
    CSplashWnd splash;
    splash.Show();
    QElapsedTimer shown;
    shown.start();
    QString failure;
    QStringList warnings;
    if (OpenDatabase(failure, warnings)) {
        m_mainFrame = std::make_unique<CMainFrame>(*m_connection);
        m_mainFrame->setWindowTitle(u"禾岫宿舍管理系统V2.8"_s);
        // Cover the screen first: without a window manager there is nobody to maximise it.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_mainFrame->setGeometry(screen->availableGeometry());
    }
    WaitForPicture(shown.elapsed());
    splash.close();

    if (!m_mainFrame) {
        showConnectionFailure(failure);
        return false;
    }
    if (!LogIn()) {
        m_mainFrame.reset();
        m_connection.reset();
        return false;
    }
    m_mainFrame->showUser();
    m_mainFrame->showMaximized();
    for (const QString& warning : std::as_const(warnings))
        warn(warning);
    return true;
}

int CZORVApp::Run() {
    if (!InitInstance())
        return m_loginLeft ? 0 : 1;
    return QApplication::exec();
}

void CZORVApp::WaitForPicture(qint64 elapsedMs) {
    // The wait takes place with or without a picture. Only painting is done meanwhile:
    // the user's input waits until start-up is over.
    const qint64 left = StartupPictureMs - elapsedMs;
    if (left <= 0) {
        // A slow open used up the time: the picture is still painted once.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop wait;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

bool CZORVApp::OpenDatabase(QString& failure, QStringList& warnings) {
    const auto settings = DatabaseSettings::resolve(m_options.arguments, m_options.environment, m_options.programDir);
    try {
        if (!settings.ok())
            throw DbError(settings.error);
        m_connection = openRegister(settings);
        if (!settings.onServer)
            warnings = RegisterFile::warnings(settings);
        return true;
    } catch (const DbError& error) {
        failure = error.message();
        return false;
    }
}

bool CZORVApp::LogIn() {
    try {
        // A fresh register has no accounts: it works at once, as before.
        if (!Accounts::anyAccount(*m_connection))
            return true;
    } catch (const DbError& error) {
        showConnectionFailure(error.message());
        return false;
    }
    CLoginDialog login(*m_connection);
    if (login.exec() != QDialog::Accepted || !login.account()) {
        m_loginLeft = true;
        return false;
    }
    Session::logIn(*login.account());
    return true;
}

} // namespace zorv
