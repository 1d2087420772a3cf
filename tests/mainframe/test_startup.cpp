/*
 * Drives the application's start-up end to end, each case inside a StartupRun. A StartupRun owns a
 * temporary current folder, a settings file named through ZORV_CONFIG, and a test register altered
 * to the chosen Database case. Because Run() and InitInstance() block while the splash,
 * first-start window or login form run their own event loops, the helpers poll the top-level
 * widgets on 20 ms timers and act from inside those loops. MessageBoxAnswerer records and answers
 * message boxes. The cases check exit codes, the exact messages, and that failures leave no main
 * window, no connection and the register's bytes unchanged.
 */
#include "suites.h"

#include "art/Artwork.h"
#include "data/Accounts.h"
#include "data/DatabaseSettings.h"
#include "data/Maintenance.h"
#include "data/RegisterFile.h"
#include "data/RegisterState.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "register/RegisterCheck.h"
#include "shell/CFirstStartDialog.h"
#include "shell/CLoginDialog.h"
#include "shell/CMainFrame.h"
#include "shell/CSplashWnd.h"
#include "shell/CZORVApp.h"
#include "shell/QtTranslations.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestDatabase.h"
#include "ui/Form.h"
#include "ui/navbar/CNavBarCtrl.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using zorv::test::MessageBoxAnswerer;

namespace {

// Selects what bgl.jpg in the run's folder holds: nothing, a 320×200 JPEG, or plain text under
// that name.
enum class Picture { None, Valid, NotAPicture };
// Selects the single change StartupRun makes to the register path, the register itself or the
// settings before the application is made.
enum class Database {
    Good,
    Missing,
    MissingNoKey, // no register and no key in the settings yet: a fresh install
    Empty,
    WrongKey,
    NotADatabase,
    OldLayout,
    OtherLayout,
    NoServer,
    WithAccount,
    DamagedPage, // a table's page: the header and the layout still read
};

// Used both to create the "boss" account and to type into the login form.
const QString AccountPassword = u"St4rt-secret"_s;

// A start-up in its own current directory, with its own settings file.
class StartupRun {
public:
    // The current folder changes first, so bgl.jpg is written into the temporary folder. m_dir and
    // m_db are already built, since they are declared before the other members. The path starts as
    // the test register's own; the Missing cases point it at JsbDb.db in the empty folder instead,
    // and NotADatabase and Empty at a file written here.
    StartupRun(Picture picture, Database database) {
        // Kept so the destructor can restore the process's folder for later tests.
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        if (picture == Picture::Valid) {
            QImage image(320, 200, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(u"bgl.jpg"_s, "JPG");
        } else if (picture == Picture::NotAPicture) {
            writeFile(u"bgl.jpg"_s, "not a picture at all");
        }

        QString path = m_db.path();
        QString key = TestDatabase::key();
        if (database == Database::Missing || database == Database::MissingNoKey)
            path = m_dir.filePath(u"JsbDb.db"_s);
        if (database == Database::WrongKey)
            key = u"不是这把钥匙"_s;
        if (database == Database::NotADatabase) {
            path = m_dir.filePath(u"garbage.db"_s);
            // 4096 bytes of 'x': a file of a page's length with no valid header.
            writeFile(path, QByteArray(4096, 'x'));
        }
        if (database == Database::Empty) {
            path = m_dir.filePath(u"empty.db"_s);
            // A zero-length file, for the "0 bytes" refusal.
            writeFile(path, {});
        }
        // Layout version 0 reads as too old. Version()-1 is one step off, the case the server
        // tests use.
        if (database == Database::OldLayout)
            m_db.connection().setSchemaVersion(0);
        if (database == Database::OtherLayout)
            m_db.connection().setSchemaVersion(zorv::Schema::version() - 1);
        if (database == Database::DamagedPage) {
            // The checkpoint moves the write-ahead log into the main file first, so the bytes read
            // below are the table pages. The loop XORs bytes 3·4096+200 = 12488 through 12551,
            // leaving the first pages, which hold the header and layout, intact.
            m_db.connection().execute({u"PRAGMA wal_checkpoint(TRUNCATE)"_s, {}});
            QByteArray bytes = readFile(path);
            for (int i = 0; i < 64; ++i) // inside page 4
                bytes[3 * 4096 + 200 + i] = char(bytes[3 * 4096 + 200 + i] ^ 0x5a);
            writeFile(path, bytes);
        }
        // An administrator account makes the program ask for a login before the main window.
        if (database == Database::WithAccount)
            zorv::Accounts::add(m_db.connection(), u"boss"_s, AccountPassword, AccountPassword,
                                zorv::Accounts::Role::Administrator);
        // The path actually passed with --db, which for the Missing, Empty and NotADatabase cases
        // differs from m_db.path().
        m_path = path;
        const QString config = m_dir.filePath(u"zorv.conf"_s);
        if (TestDatabase::onServer()) {
            // The desk's settings name the server (no key; --db is not looked at). No server
            // listens in the run's own folder.
            const QString conninfo = database == Database::NoServer
                                         ? u"host=%1 dbname=zorv connect_timeout=2"_s.arg(m_dir.path())
                                         : m_db.conninfo();
            writeFile(config, u"[database]\nengine=postgresql\nconninfo=%1\n"_s.arg(conninfo).toUtf8());
        } else if (database == Database::MissingNoKey) {
            // A settings section with no key, so the first start must make one.
            writeFile(config, "[database]\n");
        } else {
            // The key line carries the test key, or the wrong one for WrongKey.
            writeFile(config, u"[database]\nkey=%1\n"_s.arg(key).toUtf8());
        }
        // Owner-only, as the program expects its settings (else it warns).
        QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A default QProcessEnvironment is empty, so the application sees ZORV_CONFIG and nothing
        // else of the test's environment.
        QProcessEnvironment env;
        env.insert(u"ZORV_CONFIG"_s, config);
        m_app =
            std::make_unique<zorv::CZORVApp>(zorv::CZORVApp::Options{{u"zorv"_s, u"--db"_s, path}, env, m_dir.path()});
    }
    ~StartupRun() {
        // The application goes before the folder is restored. The members are destroyed after this
        // body in reverse order, so the test register and the temporary folder outlive it.
        m_app.reset();
        QDir::setCurrent(m_previousDir);
    }

    zorv::CZORVApp& app() { return *m_app; }
    QString configPath() const { return m_dir.filePath(u"zorv.conf"_s); }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // A sound register of the run's own, apart from the one the settings name.
    QString otherRegister() const { return m_db.path(); }

private:
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // one that was missing before.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // Any failed open or short write ends the whole test process, so no case runs against a
        // half-written file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    QTemporaryDir m_dir;
    TestDatabase m_db;
    QString m_previousDir;
    QString m_path;
    std::unique_ptr<zorv::CZORVApp> m_app;
};

// Same as StartupRun::readFile, for the test functions outside the class.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the start-up picture window looked like halfway through the wait.
struct SplashSeen {
    // Only ever set to true and never reset, so it reports whether any tick saw the picture.
    bool visible = false;
    // The geometry from the last tick that saw the picture visible.
    QRect geometry;
};

// Looks for the picture whenever start-up lets events run, however long the open takes.
std::unique_ptr<QTimer> watchSplash(SplashSeen& seen) {
    // The timer ticks only while start-up lets events run. The caller must keep `seen` alive as
    // long as the returned timer, since the slot holds a reference to it.
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<zorv::CSplashWnd*>(widget) && widget->isVisible()) {
                seen.visible = true;
                seen.geometry = widget->geometry();
            }
    });
    timer->start(20);
    return timer;
}

// Acts once on the first-start window when it shows, and keeps what it offered.
class FirstStartDriver {
public:
    // The slot acts on the first visible first-start window only, guarded by m_seen. It stores the
    // label named "text" and the object names of the push buttons in child order, then calls act.
    // This happens inside the window's own event loop.
    explicit FirstStartDriver(std::function<void(zorv::CFirstStartDialog&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<zorv::CFirstStartDialog*>(widget);
                if (!dialog || !dialog->isVisible() || m_seen)
                    continue;
                m_seen = true;
                m_text = dialog->findChild<QLabel*>(u"text"_s)->text();
                for (const QPushButton* button : dialog->findChildren<QPushButton*>())
                    m_buttons.append(button->objectName());
                m_act(*dialog);
            }
        });
        m_timer.start(20);
    }
    bool seen() const { return m_seen; }
    const QString& text() const { return m_text; }
    const QStringList& buttons() const { return m_buttons; }

private:
    std::function<void(zorv::CFirstStartDialog&)> m_act;
    QTimer m_timer;
    bool m_seen = false;
    QString m_text;
    QStringList m_buttons;
};

void click(QWidget& dialog, const char16_t* id) {
    // Buttons are found by object name, which the ids in CFirstStartDialog::Id supply.
    dialog.findChild<QPushButton*>(QString::fromUtf16(id))->click();
}

bool anyMainWindow() {
    // Counts a main frame whether it is shown or not.
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<const zorv::CMainFrame*>(widget))
            return true;
    return false;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedConnectionEndsProgram_data();
    void failedConnectionEndsProgram();
    void pictureFromAnEmptyFolder();
    void firstStart_data();
    void firstStart();
    void firstStartOnServerOffersNothing();
    void serverRefusalEndsProgram_data();
    void serverRefusalEndsProgram();
    void startsMainWindow();
    void fullCheckInBackgroundWhenDue_data();
    void fullCheckInBackgroundWhenDue();
    void qtSpeaksChinese();
    void warnsAboutExposedFiles();
    void loginBeforeMainWindow_data();
    void loginBeforeMainWindow();
};

void TestStartup::failedConnectionEndsProgram_data() {
    QTest::addColumn<Database>("database");
    QTest::addColumn<Picture>("picture");
    // The expected message is built from cause, path and detail through RegisterFile::refusal, as
    // the program builds it.
    QTest::addColumn<QString>("cause"); // the reason, which names the file and ends with the engine's text
    QTest::addColumn<QString>("detail");

    QTest::newRow("wrong key, picture") << Database::WrongKey << Picture::Valid
                                        << u"数据库密钥不正确，打不开数据库文件(请检查配置文件中的密钥)"_s
                                        << u"file is not a database"_s;
    QTest::newRow("not a database, broken picture")
        << Database::NotADatabase << Picture::NotAPicture << u"文件不是本系统的数据库"_s << u"file is not a database"_s;
    QTest::newRow("0 bytes") << Database::Empty << Picture::None << u"数据库文件是空的(0 字节)，不是本系统的数据库"_s
                             << u"0 bytes"_s;
    QTest::newRow("old layout") << Database::OldLayout << Picture::None
                                << u"数据库文件的结构版本(0)过旧，本程序需要版本 %1，请先运行 zorv-db upgrade 升级"_s
                                       .arg(zorv::Schema::version())
                                << u"user_version 0"_s;
}

void TestStartup::failedConnectionEndsProgram() {
    QFETCH(Database, database);
    QFETCH(Picture, picture);
    QFETCH(QString, cause);
    QFETCH(QString, detail);
    // On a server the settings name no file, so these file refusals cannot occur.
    if (TestDatabase::onServer())
        QSKIP("the register file's own refusals (serverRefusalEndsProgram has the server's)");

    MessageBoxAnswerer answerer;
    StartupRun run(picture, database);
    // Empty when no file exists, so the unchanged-file check holds for missing files too.
    const QByteArray before = QFile::exists(run.path()) ? readFile(run.path()) : QByteArray();
    const QString message =
        u"连接数据库失败!\r\n错误信息:%1"_s.arg(zorv::RegisterFile::refusal(cause, run.path(), detail));
    SplashSeen splash;
    const std::unique_ptr<QTimer> watcher = watchSplash(splash);
    QElapsedTimer clock;
    clock.start();

    // Blocks until the program ends. The splash watcher and the answerer act during its event
    // processing.
    const int exitCode = run.app().Run();

    // Even a failed connection keeps the picture up for at least StartupPictureMs.
    QVERIFY(clock.elapsed() >= zorv::CZORVApp::StartupPictureMs);
    QCOMPARE(exitCode, 1);
    // Exactly one box, with only an Ok button, and never the settings key in its text.
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().constFirst().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!answerer.texts().constFirst().contains(TestDatabase::key()));
    QVERIFY(!run.app().mainFrame());
    QVERIFY(!anyMainWindow());
    QVERIFY(!run.app().connection());
    // The file was not touched.
    QCOMPARE(readFile(run.path()), before);
    // The program's own picture, whatever the current folder holds (nothing, another
    // picture of the same name, or a broken one).
    QVERIFY(splash.visible);
    QCOMPARE(splash.geometry.size(), zorv::art::startupPicture().size());
    // Centred on the screen's full geometry, not the available area.
    QCOMPARE(splash.geometry.center(), QGuiApplication::primaryScreen()->geometry().center());
}

// Started from a folder holding nothing of the program, the picture is there.
void TestStartup::pictureFromAnEmptyFolder() {
    // An empty current folder shows the picture comes from the program's own art, not from a
    // bgl.jpg beside it.
    QTemporaryDir empty;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(empty.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    zorv::CSplashWnd splash;
    QVERIFY(splash.IsLoaded());
    QCOMPARE(splash.PictureSize(), zorv::art::startupPicture().size());
    QVERIFY(splash.Show());
    QVERIFY(splash.isVisible());
}

// OpenNotThere chooses a path inside a folder that does not exist. OpenNothingThenQuit has the
// chooser return an empty string.
enum class FirstChoice { Create, Open, OpenNotThere, OpenNothingThenQuit, Quit };

void TestStartup::firstStart_data() {
    QTest::addColumn<Database>("database");
    QTest::addColumn<FirstChoice>("choice");
    QTest::newRow("create with the settings' key") << Database::Missing << FirstChoice::Create;
    QTest::newRow("create on a fresh install, no key yet") << Database::MissingNoKey << FirstChoice::Create;
    QTest::newRow("open an existing file") << Database::Missing << FirstChoice::Open;
    QTest::newRow("open a file that is not there") << Database::Missing << FirstChoice::OpenNotThere;
    QTest::newRow("open, nothing chosen, quit") << Database::MissingNoKey << FirstChoice::OpenNothingThenQuit;
    QTest::newRow("quit") << Database::Missing << FirstChoice::Quit;
}

// Where no register exists the first start offers to create one, open one, or quit.
void TestStartup::firstStart() {
    QFETCH(Database, database);
    QFETCH(FirstChoice, choice);
    if (TestDatabase::onServer())
        QSKIP("a register file's first start (firstStartOnServerOffersNothing has the server's)");

    StartupRun run(Picture::None, database);
    const QString notThere = QDir(run.folder()).filePath(u"elsewhere/JsbDb.db"_s);
    int chooserAsked = 0;
    // The chooser is counted. It returns the sound second register for Open, the missing path for
    // OpenNotThere, and an empty string otherwise.
    run.app().setFileChooser([&](QWidget*) {
        ++chooserAsked;
        return choice == FirstChoice::Open           ? run.otherRegister()
               : choice == FirstChoice::OpenNotThere ? notThere
                                                     : QString();
    });
    // Boxes after the window are answered; the window itself is this test's to answer.
    std::optional<MessageBoxAnswerer> answerer;
    FirstStartDriver driver([&](zorv::CFirstStartDialog& dialog) {
        // Made when the window is first seen, so every box shown after it is recorded and
        // answered.
        answerer.emplace();
        switch (choice) {
        case FirstChoice::Create:
            click(dialog, zorv::CFirstStartDialog::Id::Create);
            break;
        case FirstChoice::Open:
        case FirstChoice::OpenNotThere:
            click(dialog, zorv::CFirstStartDialog::Id::Open);
            break;
        case FirstChoice::OpenNothingThenQuit:
            click(dialog, zorv::CFirstStartDialog::Id::Open);
            QVERIFY(dialog.isVisible()); // nothing chosen: the window stays
            click(dialog, zorv::CFirstStartDialog::Id::Quit);
            break;
        case FirstChoice::Quit:
            click(dialog, zorv::CFirstStartDialog::Id::Quit);
            break;
        }
    });

    // Leaving the window ends the run as the login form's leaving does: exit code 0.
    const bool quits = choice == FirstChoice::Quit || choice == FirstChoice::OpenNothingThenQuit;
    // Quitting cases run the whole program, and `started` is true only on a nonzero exit. The
    // other cases stop once InitInstance has shown the main window or failed.
    const bool started = quits ? run.app().Run() != 0 : run.app().InitInstance();
    // Ends the application on every exit path, failed checks included.
    const auto end = qScopeGuard([&] { run.app().ExitInstance(); });

    QVERIFY(driver.seen());
    QVERIFY2(driver.text().contains(QDir::toNativeSeparators(run.path())), qPrintable(driver.text()));
    QCOMPARE(driver.buttons(), (QStringList{u"create"_s, u"open"_s, u"quit"_s}));
    QVERIFY(answerer);
    // The chooser is asked once for the Open choices and never for Create or Quit.
    QCOMPARE(chooserAsked, choice == FirstChoice::Create || choice == FirstChoice::Quit ? 0 : 1);
    if (quits) {
        QVERIFY(!started);
        QVERIFY(answerer->records().isEmpty());
        QVERIFY(!anyMainWindow());
        // Quitting creates nothing at the settings' path.
        QVERIFY(!QFile::exists(run.path()));
        return;
    }
    if (choice == FirstChoice::OpenNotThere) {
        // Every opening failure but the first start's own keeps the one failure message.
        QVERIFY(!started);
        // The missing path gets the same failure message as any other connection failure, with the
        // file-not-found cause.
        QCOMPARE(answerer->texts(), QStringList{u"连接数据库失败!\r\n错误信息:%1"_s.arg(zorv::RegisterFile::refusal(
                                        u"找不到数据库文件"_s, notThere, u"No such file or directory"_s))});
        QVERIFY(!QFile::exists(notThere));
        QVERIFY(!QFile::exists(run.path()));
        return;
    }
    QVERIFY(started);
    QVERIFY(run.app().mainFrame() && run.app().mainFrame()->isVisible());
    QVERIFY(run.app().connection());
    if (choice == FirstChoice::Open) {
        QVERIFY(answerer->records().isEmpty());
        QVERIFY(!QFile::exists(run.path()));
        return;
    }
    // Created where the settings put it, owner-only, with a key the settings now hold.
    run.app().ExitInstance();
    const auto ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QCOMPARE(QFile::permissions(run.path()), ownerOnly);
    QCOMPARE(QFile::permissions(run.configPath()), ownerOnly);
    QProcessEnvironment env;
    env.insert(u"ZORV_CONFIG"_s, run.configPath());
    // Resolves the settings as zorv-db would, with the same settings file, to read the key the
    // first start wrote.
    const auto settings = zorv::DatabaseSettings::resolve({u"zorv-db"_s, u"--db"_s, run.path()}, env);
    QVERIFY2(settings.ok(), qPrintable(settings.error));
    QCOMPARE(zorv::Maintenance::check(settings, zorv::registerBreaches), QStringList());
    // On a fresh install a new key is made. One box names the settings file it went into, and the
    // key itself never appears in that box.
    if (database == Database::MissingNoKey) {
        QVERIFY(settings.key != TestDatabase::key());
        QCOMPARE(answerer->texts().size(), 1);
        QVERIFY(answerer->texts().constFirst().contains(QDir::toNativeSeparators(run.configPath())));
        QVERIFY(!answerer->texts().constFirst().contains(settings.key));
    } else {
        QCOMPARE(settings.key, TestDatabase::key());
        QVERIFY(answerer->records().isEmpty());
    }
}

// With a server whose database holds no register yet, the window says so and offers
// only to quit; nothing is made on the server.
void TestStartup::firstStartOnServerOffersNothing() {
    if (!TestDatabase::onServer())
        QSKIP("needs ZORV_TEST_ENGINE=postgresql");
    // OldLayout sets the server database's layout version to 0, which the program treats as
    // holding no register. The only button is quit, and Run returns 0.
    StartupRun run(Picture::None, Database::OldLayout);
    std::optional<MessageBoxAnswerer> answerer;
    FirstStartDriver driver([&](zorv::CFirstStartDialog& dialog) {
        answerer.emplace();
        click(dialog, zorv::CFirstStartDialog::Id::Quit);
    });

    QCOMPARE(run.app().Run(), 0);

    QVERIFY(driver.seen());
    QCOMPARE(driver.buttons(), QStringList{u"quit"_s});
    QVERIFY2(driver.text().contains(u"zorv-db init"_s) && driver.text().contains(run.configPath()),
             qPrintable(driver.text()));
    QVERIFY(answerer && answerer->records().isEmpty());
    QVERIFY(!anyMainWindow());
}

void TestStartup::serverRefusalEndsProgram_data() {
    QTest::addColumn<Database>("database");
    QTest::newRow("other layout") << Database::OtherLayout;
    QTest::newRow("no server") << Database::NoServer;
}

void TestStartup::serverRefusalEndsProgram() {
    QFETCH(Database, database);
    if (!TestDatabase::onServer())
        QSKIP("needs ZORV_TEST_ENGINE=postgresql (the file's refusals are failedConnectionEndsProgram's)");

    MessageBoxAnswerer answerer;
    StartupRun run(Picture::None, database);
    // The layout this program needs, or the server's own reason, which names where it looked.
    const QString reason = database == Database::NoServer
                               ? run.folder()
                               : u"服务器上数据库的结构版本(%1)与本程序(%2)不符"_s.arg(zorv::Schema::version() - 1)
                                     .arg(zorv::Schema::version());

    QCOMPARE(run.app().Run(), 1);

    QCOMPARE(answerer.texts().size(), 1);
    const QString text = answerer.texts().constFirst();
    QVERIFY2(text.startsWith(u"连接数据库失败!\r\n错误信息:"_s) && text.contains(reason), qPrintable(text));
    QVERIFY(!run.app().mainFrame());
    QVERIFY(!anyMainWindow());
    QVERIFY(!run.app().connection());
}

void TestStartup::startsMainWindow() {
    MessageBoxAnswerer answerer;
    StartupRun run(Picture::Valid, Database::Good);
    QElapsedTimer clock;
    clock.start();

    // InitInstance returns once the main window is up, after at least StartupPictureMs of picture.
    QVERIFY(run.app().InitInstance());

    QVERIFY(clock.elapsed() >= zorv::CZORVApp::StartupPictureMs);
    QVERIFY(answerer.records().isEmpty());
    QVERIFY(run.app().connection());
    zorv::CMainFrame* frame = run.app().mainFrame();
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), u"禾岫宿舍管理系统V2.8"_s);
    QVERIFY(frame->isVisible());
    QVERIFY(frame->windowState() & Qt::WindowMaximized);
    // The main frame is maximized, the bar's folder 1 is selected, and no form is open.
    QCOMPARE(frame->navBar()->GetSelectedFolder(), 1);
    for (const zorv::Form* form : frame->findChildren<zorv::Form*>())
        QVERIFY2(!form->isVisible(), qPrintable(form->objectName()));
    // No account exists: nobody logs in, and nobody is named in the status bar.
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        // The splash may remain as a hidden widget, but no login form exists, since no account
        // exists.
        QVERIFY(!qobject_cast<const zorv::CSplashWnd*>(widget) || !widget->isVisible());
        QVERIFY(!qobject_cast<const zorv::CLoginDialog*>(widget));
    }
    QVERIFY(!zorv::Session::user());
    QCOMPARE(frame->statusBar()->findChild<QLabel*>(u"userText"_s)->text(), QString());
}

void TestStartup::fullCheckInBackgroundWhenDue_data() {
    // "none" writes no state file. "unclean" marks the last run as not ended cleanly. "old" and
    // "clean" mark it ended cleanly, last checked two days or one hour ago.
    QTest::addColumn<QString>("state"); // what the file beside the register says
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("checked");
    QTest::newRow("no state, damaged") << u"none"_s << true << true;
    QTest::newRow("unclean end, damaged") << u"unclean"_s << true << true;
    QTest::newRow("unclean end, sound") << u"unclean"_s << false << true;
    QTest::newRow("checked two days ago, sound") << u"old"_s << false << true;
    QTest::newRow("clean and recent, damaged") << u"clean"_s << true << false;
}

// The full check reads every page: it runs only after an unclean end or a day after the
// last one, after the main window shows, and it writes nothing to the register.
void TestStartup::fullCheckInBackgroundWhenDue() {
    QFETCH(QString, state);
    QFETCH(bool, damaged);
    QFETCH(bool, checked);
    if (TestDatabase::onServer())
        QSKIP("the register file's own check: the server keeps no file beside the program");

    MessageBoxAnswerer answerer;
    StartupRun run(Picture::None, damaged ? Database::DamagedPage : Database::Good);
    // Worked: for "old" the last check is now−172800 s, past the one-day limit; every other state
    // uses now−3600 s, within it.
    const QDateTime lastCheck = QDateTime::currentDateTimeUtc().addSecs(state == u"old"_s ? -2 * 86400 : -3600);
    if (state != u"none"_s)
        QCOMPARE((zorv::RegisterState{lastCheck, state != u"unclean"_s}.write(run.path())), QString());
    const QByteArray before = readFile(run.path());
    const qint64 started = QDateTime::currentSecsSinceEpoch();

    QVERIFY(run.app().InitInstance());

    // The window is there before any outcome, and the run is marked as under way.
    QVERIFY(run.app().mainFrame()->isVisible());
    QVERIFY(answerer.texts().isEmpty());
    // While running, the state file says the run has not ended cleanly, so a crash leaves an
    // unclean end behind.
    QVERIFY(!zorv::RegisterState::read(run.path()).endedCleanly);
    if (checked && damaged) {
        // A damaged register produces one warning box within 20 s, naming the register's absolute
        // path, while the main window stays shown.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().size(), 1, 20000);
        const QString text = answerer.texts().constFirst();
        const QString found = u"数据库文件检查发现问题：数据库文件已损坏(完整性检查未通过)：%1（"_s.arg(
            QFileInfo(run.path()).absoluteFilePath());
        QVERIFY2(text.startsWith(found) && text.endsWith(u"，请尽快用 zorv-db check 检查并从备份恢复。"_s),
                 qPrintable(text));
        QCOMPARE(answerer.records().constFirst().icon, QMessageBox::Warning);
        QVERIFY(run.app().mainFrame()->isVisible());
    } else if (checked) {
        // A sound register gets its last-check time moved to this run's start, within 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(zorv::RegisterState::read(run.path()).lastFullCheck.toSecsSinceEpoch() >= started,
                                 20000);
    }

    run.app().ExitInstance();

    const zorv::RegisterState after = zorv::RegisterState::read(run.path());
    // Ending the application marks a clean end in every case.
    QVERIFY(after.endedCleanly);
    if (!checked) {
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(after.lastFullCheck.toSecsSinceEpoch(), lastCheck.toSecsSinceEpoch());
    } else if (damaged) {
        // A failed check leaves no last-check time, so the next start checks again.
        QVERIFY(!after.lastFullCheck.isValid()); // checked again at the next start
    } else {
        QVERIFY(answerer.texts().isEmpty());
        QVERIFY(!after.needsFullCheck());
    }
    if (damaged)
        QCOMPARE(readFile(run.path()), before);
}

// Qt's own dialogs speak the program's language.
void TestStartup::qtSpeaksChinese() {
    // The guard removes and deletes every translator the application owns, so later tests run
    // untranslated.
    QVERIFY(zorv::installQtTranslations());
    const auto restore = qScopeGuard([] {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    QFileDialog dialog(nullptr, u"选择名册"_s);
    // The non-native dialog is built from Qt widgets, so its labels and buttons can be read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(u"lookInLabel"_s);
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), u"查找范围："_s);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), u"保存(&S)"_s);
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    // Either of two spellings of the first context-menu entry is accepted.
    QVERIFY(menu->actions().constFirst()->text().startsWith(u"撤消"_s) ||
            menu->actions().constFirst()->text().startsWith(u"撤销"_s));
}

void TestStartup::warnsAboutExposedFiles() {
    if (TestDatabase::onServer())
        QSKIP("about the file's key: on the server the settings hold no key and no password");
    MessageBoxAnswerer answerer;
    StartupRun run(Picture::None, Database::Good);
    // Adding read access for others makes the settings file exposed. The program still starts and
    // names that file in one warning box.
    QVERIFY(QFile::setPermissions(run.configPath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

    QVERIFY(run.app().InitInstance());

    // The program runs, and says which file others can read.
    QVERIFY(run.app().mainFrame()->isVisible());
    QCOMPARE(answerer.texts(),
             QStringList{u"警告：以下文件其他用户也能读取，请把权限改为只有本账户可以读写(chmod 600)：\n%1"_s.arg(
                 QFileInfo(run.configPath()).absoluteFilePath())});
}

void TestStartup::loginBeforeMainWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("right password") << u"login"_s;
    QTest::newRow("quit button") << u"quit"_s;
    QTest::newRow("close box") << u"close"_s;
}

void TestStartup::loginBeforeMainWindow() {
    QFETCH(QString, how);
    // Made once the login form is handled: it would reject the form itself.
    std::optional<MessageBoxAnswerer> answerer;
    StartupRun run(Picture::None, Database::WithAccount);
    bool connectedWhenAsked = false;
    bool frameHiddenWhenAsked = false;
    QTimer poll;
    poll.setInterval(20);
    // The first visible login form stops the poll. At that moment a connection must already exist
    // and the main frame must exist but be hidden. Then the form is closed, or "boss" and the
    // password go into fields 1000 and 1001 and button 1 (login) or 2 (quit) is clicked.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* login = qobject_cast<zorv::CLoginDialog*>(widget);
            if (!login || !login->isVisible())
                continue;
            poll.stop();
            connectedWhenAsked = run.app().connection() != nullptr;
            frameHiddenWhenAsked = run.app().mainFrame() && !run.app().mainFrame()->isVisible();
            answerer.emplace();
            if (how == u"close"_s) {
                login->close();
                return;
            }
            login->findChild<QLineEdit*>(u"1000"_s)->setText(u"boss"_s);
            login->findChild<QLineEdit*>(u"1001"_s)->setText(AccountPassword);
            QTest::mouseClick(login->findChild<QPushButton*>(how == u"login"_s ? u"1"_s : u"2"_s), Qt::LeftButton);
            return;
        }
    });
    poll.start();

    if (how != u"login"_s) {
        // Closing or quitting the login ends the run with code 0 and leaves no main frame,
        // connection or session user.
        QCOMPARE(run.app().Run(), 0);
        QVERIFY(!run.app().mainFrame());
        QVERIFY(!anyMainWindow());
        QVERIFY(!run.app().connection());
        QVERIFY(!zorv::Session::user());
    } else {
        QVERIFY(run.app().InitInstance());
        zorv::CMainFrame* frame = run.app().mainFrame();
        QVERIFY(frame->isVisible());
        QCOMPARE(zorv::Session::user()->name, u"boss"_s);
        // After login the session holds the account, and the status bar names it with its role.
        QCOMPARE(frame->statusBar()->findChild<QLabel*>(u"userText"_s)->text(), u"当前用户：boss（管理员）"_s);
    }
    QVERIFY(connectedWhenAsked);
    QVERIFY(frameHiddenWhenAsked);
    QVERIFY(answerer && answerer->records().isEmpty());
}

// Runs the whole suite with the given command line and returns QTest::qExec's result, 0 when every
// test passed.
int runStartupTests(int argc, char** argv) {
    TestStartup suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_startup.moc"
