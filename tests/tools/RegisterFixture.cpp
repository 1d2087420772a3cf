/*
 * Test fixtures for the zorv-db tool. Register creates a register with Maintenance::init in a
 * temporary folder with its own settings file. settings() and open() resolve that file again on
 * every call, so keys written by init or rekey are always seen. The run helpers start the built
 * tool as a child process with ZORV_CONFIG set and ZORV_DB removed; when running as root they can
 * switch to the account nobody through setpriv. ReadOnlyMount and TinyDisk call mount and umount,
 * act only as root, report through ok() whether the mount took effect, and unmount in their
 * destructors.
 */
#include "RegisterFixture.h"

#include "data/Maintenance.h"
#include "data/RegisterFile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// m_dir is declared before m_config and m_path and is therefore built first, so both paths lie
// inside it. The settings file starts with only a [database] section, and init adds the key.
Register::Register() : m_config(m_dir.filePath(u"zorv.conf"_s)), m_path(m_dir.filePath(u"JsbDb.db"_s)) {
    writeFile(m_config, "[database]\n");
    zorv::Maintenance::init(settings());
}

zorv::DatabaseSettings Register::settings() const {
    QProcessEnvironment env;
    env.insert(u"ZORV_CONFIG"_s, m_config);
    // Resolved from a made-up command line with --db and an environment holding only ZORV_CONFIG,
    // so the process's own environment, ZORV_DB included, plays no part.
    return zorv::DatabaseSettings::resolve({u"zorv"_s, u"--db"_s, m_path}, env);
}

std::unique_ptr<zorv::SqliteConnection> Register::open() const {
    return zorv::RegisterFile::open(settings()).connection;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed open or a short write aborts the test run, rather than leaving a half-written file
    // behind.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

unsigned permissions(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0xffff;
    return st.st_mode & 07777;
}

namespace {
ToolRun runProgram(const QString& program, const QStringList& arguments, const QString& config,
                   const QString& folder = {}) {
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ZORV_CONFIG"_s, config);
    env.remove(u"ZORV_DB"_s);
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Waits at most 60 seconds for the tool.
    process.waitForFinished(60000);
    ToolRun run;
    // A crash yields -1 instead of an exit code that means nothing after an abnormal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};
// Empty when the system has no nobody account; both callers then fail or report why.
std::optional<Account> nobody() {
    const passwd* entry = ::getpwnam("nobody");
    if (!entry)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}
} // namespace

ToolRun runTool(const QStringList& arguments, const QString& config) {
    return runProgram(QString::fromUtf8(ZORV_DB_TOOL), arguments, config);
}

std::optional<ToolRun> runToolUnprivileged(const QStringList& arguments, const QString& config, const QString& folder,
                                           QString& why) {
    // When not running as root, the current account is already unprivileged, so the tool runs
    // directly in the folder.
    if (!isRoot())
        return runProgram(QString::fromUtf8(ZORV_DB_TOOL), arguments, config, folder);
    const auto account = nobody();
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    if (!account || setpriv.isEmpty()) {
        why = u"running as root, and there is no account nobody or no setpriv to drop to it"_s;
        return std::nullopt;
    }
    // The built tool must be reachable by that account, folder by folder.
    const ToolRun probe = runProgram(setpriv,
                                     {u"--reuid=%1"_s.arg(account->uid), u"--regid=%1"_s.arg(account->gid),
                                      u"--clear-groups"_s, u"--"_s, QString::fromUtf8(ZORV_DB_TOOL), u"--help"_s},
                                     config, folder);
    // A nonzero exit from the --help run means the tool cannot run as nobody here. The caller gets
    // setpriv's error output as the reason.
    if (probe.exitCode != 0) {
        why = u"running as root, and zorv-db cannot run as nobody here: "_s + probe.err;
        return std::nullopt;
    }
    // setpriv sets the real and effective uid and gid and clears supplementary groups before
    // running the tool. The caller's arguments follow the tool's path.
    return runProgram(setpriv,
                      QStringList{u"--reuid=%1"_s.arg(account->uid), u"--regid=%1"_s.arg(account->gid),
                                  u"--clear-groups"_s, u"--"_s, QString::fromUtf8(ZORV_DB_TOOL)} +
                          arguments,
                      config, folder);
}

bool giveToUnprivileged(const QString& path) {
    if (!isRoot())
        return true;
    const auto account = nobody();
    // Only the owner and group change and the mode bits stay, so an owner-only file becomes usable
    // by nobody alone.
    return account && ::chown(QFile::encodeName(path).constData(), account->uid, account->gid) == 0;
}

bool isRoot() {
    return ::geteuid() == 0;
}

namespace {
bool mountCommand(const QStringList& arguments) {
    QProcess p;
    p.start(u"mount"_s, arguments);
    // True only when mount finished within 10 seconds, exited normally and returned 0.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
void unmount(const QString& target) {
    QProcess p;
    p.start(u"umount"_s, {target});
    p.waitForFinished(10000);
}
} // namespace

ReadOnlyMount::ReadOnlyMount(const QString& source, const QString& target) : m_target(target) {
    // The bind mount comes first and the read-only remount second, in two separate mount calls.
    if (!isRoot() || !mountCommand({u"--bind"_s, source, target}))
        return;
    m_mounted = true;
    if (!mountCommand({u"-o"_s, u"remount,bind,ro"_s, target})) {
        // If the remount fails, the writable bind is removed again, so no mount is left and ok()
        // stays false.
        unmount(target);
        m_mounted = false;
    }
}

ReadOnlyMount::~ReadOnlyMount() {
    if (m_mounted)
        unmount(m_target);
}

TinyDisk::TinyDisk(int kilobytes) {
    // The tmpfs is limited to the given number of kilobytes, and its root gets mode 0700.
    m_mounted = isRoot() && mountCommand({u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1k,mode=0700"_s.arg(kilobytes),
                                          u"tmpfs"_s, m_dir.path()});
}

TinyDisk::~TinyDisk() {
    if (m_mounted)
        unmount(m_dir.path());
}

void TinyDisk::fill() {
    QFile f(m_dir.filePath(u"filler"_s));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, 'f');
    // Writes 4096-byte blocks until a write or flush falls short, which happens once the tmpfs has
    // no room for a whole block.
    while (f.write(block) == block.size() && f.flush()) {
    }
    // Whatever is left is smaller than a block: fill it byte by byte.
    while (f.write("f", 1) == 1 && f.flush()) {
    }
}
