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
#include "shell/CZORVDoc.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

CZORVApp::CZORVApp(Options options) : m_options(std::move(options)) {}

CZORVApp::~CZORVApp() = default;

bool CZORVApp::InitInstance() {
    QIcon icon;
    for (const int side : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(zorv::art::navIcon(zorv::art::EmblemIcon, side)));
    QApplication::setWindowIcon(icon);
    // The forms' fixed column widths were laid out for a 12-pixel Chinese interface font.
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(12);
    QApplication::setFont(font);
    zorv::Session::logOut();
    m_bLoginLeft = false;

    // The file is opened and the hidden main window built while the picture shows, so
    // the main window appears as soon as the picture's time is over.
    CSplashWnd splash(QString::fromUtf16(StartupPicture));
    splash.Show();
    QElapsedTimer shown;
    shown.start();
    QString failure;
    QStringList warnings;
    if (OpenDatabase(failure, warnings)) {
        m_pDoc = std::make_unique<CZORVDoc>();
        m_pMainWnd = std::make_unique<CMainFrame>(*m_pConnection);
        m_pMainWnd->setWindowTitle(u"禾岫宿舍管理系统V2.8"_s);
        // Cover the screen first: without a window manager there is nobody to maximise it.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_pMainWnd->setGeometry(screen->availableGeometry());
    }
    WaitForPicture(shown.elapsed());
    splash.Destroy();

    if (!m_pMainWnd) {
        zorv::AfxMessageBox(u"连接数据库失败!\r\n错误信息:%1"_s.arg(failure), zorv::MB_OK);
        return false;
    }
    if (!LogIn()) {
        m_pMainWnd.reset();
        m_pDoc.reset();
        m_pConnection.reset();
        return false;
    }
    m_pMainWnd->showUser();
    m_pMainWnd->showMaximized();
    for (const QString& warning : std::as_const(warnings))
        zorv::warn(warning);
    return true;
}

int CZORVApp::Run() {
    if (!InitInstance())
        return m_bLoginLeft ? 0 : 1;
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
    const auto settings =
        zorv::DatabaseSettings::resolve(m_options.arguments, m_options.environment, m_options.programDir);
    try {
        if (!settings.ok())
            throw zorv::DbError(settings.error);
        m_pConnection = zorv::openRegister(settings);
        if (!settings.onServer)
            warnings = zorv::RegisterFile::warnings(settings);
        return true;
    } catch (const zorv::DbError& error) {
        failure = error.message();
        return false;
    }
}

bool CZORVApp::LogIn() {
    try {
        // A fresh register has no accounts: it works at once, as before.
        if (!zorv::Accounts::anyAccount(*m_pConnection))
            return true;
    } catch (const zorv::DbError& error) {
        zorv::AfxMessageBox(u"连接数据库失败!\r\n错误信息:%1"_s.arg(error.message()), zorv::MB_OK);
        return false;
    }
    CLoginDialog login(*m_pConnection);
    if (login.exec() != QDialog::Accepted || !login.account()) {
        m_bLoginLeft = true;
        return false;
    }
    zorv::Session::logIn(*login.account());
    return true;
}
