#pragma once

#include "data/DatabaseSettings.h"
#include "data/RegisterState.h"
#include "shell/CFirstStartDialog.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <optional>
#include <thread>

namespace zorv {

class CMainFrame;
class Connection;

// The application: start-up in its fixed order, the one database connection of the run,
// and the main window. Made once, after the QApplication.
class CZORVApp final {
public:
    // Where the start-up looks for its settings (see zorv::DatabaseSettings).
    struct Options {
        QStringList arguments;
        QProcessEnvironment environment;
        QString programDir;
    };

    // How long the start-up picture shows.
    static constexpr int StartupPictureMs = 2000;

    explicit CZORVApp(Options options);
    ~CZORVApp();
    CZORVApp(const CZORVApp&) = delete;
    CZORVApp& operator=(const CZORVApp&) = delete;

    // Start-up picture, database, login (once an account exists), main window. False
    // when the program must end: the reason was shown, or the login form was left, and
    // there is no main window.
    bool InitInstance();
    // The end of a run that started: waits for the background check, closes the window
    // and the register, and records that the run ended cleanly.
    void ExitInstance();
    // InitInstance, the event loop, ExitInstance; returns the exit code (0 when the
    // login form or the first-start window was left).
    int Run();

    // What the first-start window's "open an existing file" asks with (a file dialog
    // unless set).
    void setFileChooser(CFirstStartDialog::FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The main window; none before start-up and when start-up ended the program.
    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    // The register's connection; none before start-up and when start-up ended the program.
    Connection* connection() const { return m_connection.get(); }

private:
    static void WaitForPicture(qint64 elapsedMs);
    enum class Opening { Opened, Failed, NoRegister };
    // Failed with the reason when the register cannot be used, NoRegister when there is
    // none yet where the settings put it; else the warnings to show.
    Opening OpenDatabase(QString& failure, QStringList& warnings);
    // The first-start window; true when a register was created or a file chosen, which
    // the next OpenDatabase opens.
    bool FirstStart();
    // The file's state read (whether it needs its full check) and marked as in use.
    void NoteRunStarted(const DatabaseSettings& settings, QStringList& warnings);
    // True when nobody needs to log in or somebody did.
    bool LogIn();
    // The register file's full check on a connection of its own, in a worker thread.
    void StartFullCheck();
    // Its outcome, on the main thread: recorded, and damage told when `tell`.
    void FullCheckDone(const QString& damage, bool tell);

    Options m_options;
    CFirstStartDialog::FileChooser m_chooseFile;
    // The settings as start-up last read them, and the file the first start chose.
    DatabaseSettings m_resolved;
    QString m_chosenPath;
    bool m_firstStartDone = false;
    bool m_loginLeft = false;
    // Declared before the window: released last, after the main window and its forms.
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<CMainFrame> m_mainFrame;
    // The register file's settings and what is remembered beside it; no path on the server.
    DatabaseSettings m_settings;
    QString m_registerPath; // no path: the server, or the run is over
    RegisterState m_state;
    bool m_fullCheckDue = false;
    QDateTime m_fullCheckStarted;
    // Set by the worker before it hands the outcome to the main thread.
    std::optional<QString> m_fullCheckResult;
    // Declared after the window, the worker's receiver: joined before the window goes.
    std::jthread m_fullCheck;
};

} // namespace zorv
