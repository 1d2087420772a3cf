#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <memory>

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
    // InitInstance, then the event loop; returns the exit code (0 when the login form
    // was left).
    int Run();

    // The main window; none before start-up and when start-up ended the program.
    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    // The register's connection; none before start-up and when start-up ended the program.
    Connection* connection() const { return m_connection.get(); }

private:
    static void WaitForPicture(qint64 elapsedMs);
    // False with the reason when the register cannot be used; else the warnings to show.
    bool OpenDatabase(QString& failure, QStringList& warnings);
    // True when nobody needs to log in or somebody did.
    bool LogIn();

    Options m_options;
    bool m_loginLeft = false;
    // Declared before the window: released last, after the main window and its forms.
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

} // namespace zorv
