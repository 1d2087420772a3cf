#include "shell/CZORVApp.h"

#include "art/Artwork.h"
#include "data/Accounts.h"
#include "data/DatabaseSettings.h"
#include "data/OfficeName.h"
#include "data/DbError.h"
#include "data/OpenRegister.h"
#include "data/RegisterFile.h"
#include "data/Session.h"
#include "shell/CLoginDialog.h"
#include "shell/CMainFrame.h"
#include "shell/CSplashWnd.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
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
    const auto makeMainFrame = [this] {
        m_mainFrame = std::make_unique<CMainFrame>(*m_connection);
        m_mainFrame->setWindowTitle(u"禾岫宿舍管理系统V2.8"_s);
        // Cover the screen first: without a window manager there is nobody to maximise it.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_mainFrame->setGeometry(screen->availableGeometry());
    };
    m_chosenPath.clear();
    m_firstStartDone = false;
    Opening opening = OpenDatabase(failure, warnings);
    if (opening == Opening::Opened)
        makeMainFrame();
    WaitForPicture(shown.elapsed());
    splash.close();

    if (opening == Opening::NoRegister) {
        if (!FirstStart()) {
            m_loginLeft = true;
            return false;
        }
        opening = OpenDatabase(failure, warnings);
        if (opening == Opening::Opened)
            makeMainFrame();
    }
    if (!m_mainFrame) {
        showConnectionFailure(failure);
        return false;
    }
    if (!LogIn()) {
        ExitInstance();
        return false;
    }
    m_mainFrame->showUser();
    m_mainFrame->showMaximized();
    for (const QString& warning : std::as_const(warnings))
        warn(warning);
    if (m_fullCheckDue)
        StartFullCheck();
    return true;
}

void CZORVApp::ExitInstance() {
    if (m_fullCheck.joinable())
        m_fullCheck.join();
    // The user is leaving: an outcome not yet handed over is only recorded.
    if (m_fullCheckResult)
        FullCheckDone(*std::exchange(m_fullCheckResult, std::nullopt), false);
    m_mainFrame.reset();
    m_connection.reset();
    if (!m_registerPath.isEmpty()) {
        m_state.endedCleanly = true;
        m_state.write(m_registerPath);
        m_registerPath.clear();
    }
}

int CZORVApp::Run() {
    if (!InitInstance())
        return m_loginLeft ? 0 : 1;
    const int code = QApplication::exec();
    ExitInstance();
    return code;
}

void CZORVApp::StartFullCheck() {
    m_fullCheckStarted = QDateTime::currentDateTimeUtc();
    CMainFrame* receiver = m_mainFrame.get();
    m_fullCheck = std::jthread([this, receiver, settings = m_settings] {
        m_fullCheckResult = RegisterFile::damage(settings);
        QMetaObject::invokeMethod(
            receiver,
            [this] {
                if (m_fullCheckResult)
                    FullCheckDone(*std::exchange(m_fullCheckResult, std::nullopt), true);
            },
            Qt::QueuedConnection);
    });
}

void CZORVApp::FullCheckDone(const QString& damage, bool tell) {
    // A damaged file stays "never checked", so every start checks it until it is replaced.
    m_state.lastFullCheck = damage.isEmpty() ? m_fullCheckStarted : QDateTime();
    m_state.write(m_registerPath);
    if (!damage.isEmpty() && tell)
        warn(u"数据库文件检查发现问题：%1，请尽快用 zorv-db check 检查并从备份恢复。"_s.arg(damage));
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

CZORVApp::Opening CZORVApp::OpenDatabase(QString& failure, QStringList& warnings) {
    auto settings = DatabaseSettings::resolve(m_options.arguments, m_options.environment, m_options.programDir);
    if (!m_chosenPath.isEmpty()) {
        settings.path = m_chosenPath;
        settings.dataFolder.clear();
    }
    m_resolved = settings;
    office::setName(office::nameIn(settings.configPath));
    // No register yet where the settings put it, and nothing else wrong but the key
    // that creating it makes: the first start offers to create it.
    if (!m_firstStartDone && (settings.ok() || settings.noKey) && settings.registerMissing())
        return Opening::NoRegister;
    try {
        if (!settings.ok())
            throw DbError(settings.error);
        m_connection = openRegister(settings);
        if (!settings.onServer) {
            warnings = RegisterFile::warnings(settings);
            NoteRunStarted(settings, warnings);
        }
        return Opening::Opened;
    } catch (const DbError& error) {
        failure = error.message();
        return !m_firstStartDone && error.kind() == DbError::Kind::Absent ? Opening::NoRegister : Opening::Failed;
    }
}

bool CZORVApp::FirstStart() {
    // Whatever is chosen, the next opening's failure is told as it is.
    m_firstStartDone = true;
    const QFileInfo folder(QFileInfo(m_resolved.path).absolutePath());
    CFirstStartDialog dialog(m_resolved, m_chooseFile ? m_chooseFile
                                                      : CFirstStartDialog::fileDialog(
                                                            folder.isDir() ? folder.filePath() : QDir::homePath()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.choice() == CFirstStartDialog::Choice::Opened)
        m_chosenPath = dialog.registerPath();
    else if (dialog.wroteKey())
        inform(u"已新建空的数据库：%1\n\n本机专用的密钥已写入配置文件 %2（只有本账户可以读写）。"
               "没有这个密钥就打不开数据库和它的备份：请把配置文件复制一份，与备份分开妥善保存。"_s.arg(
                   QDir::toNativeSeparators(QFileInfo(dialog.registerPath()).absoluteFilePath()),
                   QDir::toNativeSeparators(m_resolved.configPath)));
    return true;
}

void CZORVApp::NoteRunStarted(const DatabaseSettings& settings, QStringList& warnings) {
    m_settings = settings;
    m_registerPath = settings.path;
    m_state = RegisterState::read(m_registerPath);
    m_fullCheckDue = m_state.needsFullCheck();
    // Until the run ends cleanly, a crash or a power cut has the next start check the file.
    m_state.endedCleanly = false;
    const QString failed = m_state.write(m_registerPath);
    if (!failed.isEmpty())
        warnings.append(u"警告：无法写入数据库状态文件 %1（%2），每次启动都会在后台检查整个数据库文件。"_s.arg(
            QFileInfo(RegisterState::pathFor(m_registerPath)).absoluteFilePath(), failed));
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
