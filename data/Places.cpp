/*
 * Decides where the settings, the register and the backups live, from the environment and the
 * program's folder, and creates the settings file in an owner-only folder. resolve() first decides
 * between installed and build tree by what lies beside the program, then fills the paths for that
 * case. ZORV_CONFIG is applied last and overrides the settings file in both cases.
 * createSettings() makes the folder with makePrivateFolder() and then writes the shipped template
 * through PrivateFile::writeAtomically().
 */
#include "data/Places.h"

#include "data/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// An XDG base folder: the variable when it holds an absolute path (a relative one is
// invalid and ignored), else the fallback under the home folder.
QString baseFolder(const QProcessEnvironment& env, const QString& variable, const QString& fallback) {
    const QString value = env.value(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    // HOME is taken from the given environment first; the process's own home is used only when it
    // is empty.
    QString home = env.value(u"HOME"_s);
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir::cleanPath(QDir(home).filePath(fallback));
}

} // namespace

Places Places::resolve(const QProcessEnvironment& env, const QString& programDir) {
    Places p;
    const QDir beside(programDir);
    // An empty program folder counts as a build tree.
    p.m_installed = !programDir.isEmpty() && !beside.exists(u"CMakeCache.txt"_s) && !beside.exists(u"zorv.conf"_s);
    const QString named = env.value(u"ZORV_CONFIG"_s);
    if (p.m_installed) {
        const QString data = QDir(baseFolder(env, u"XDG_DATA_HOME"_s, u".local/share"_s)).filePath(u"zorv"_s);
        p.m_dataFolder = data;
        p.m_defaultRegister = QDir(data).filePath(u"JsbDb.db"_s);
        p.m_backupFolder = QDir(data).filePath(u"backups"_s);
        if (named.isEmpty()) {
            p.m_settingsFile = QDir(baseFolder(env, u"XDG_CONFIG_HOME"_s, u".config"_s)).filePath(u"zorv/zorv.conf"_s);
            // Only this path is the program's own. A file named by ZORV_CONFIG never is, since
            // this branch then sets nothing.
            p.m_ownSettings = true;
        }
    } else {
        // A relative name, so it resolves against the current folder.
        p.m_defaultRegister = u"JsbDb.db"_s;
        if (named.isEmpty() && !programDir.isEmpty())
            p.m_settingsFile = beside.filePath(u"zorv.conf"_s);
    }
    // Set after both branches, so it replaces either default.
    if (!named.isEmpty())
        p.m_settingsFile = named;
    return p;
}

QString Places::makePrivateFolder(const QString& path) {
    const QFileInfo folder(path);
    // A folder that already exists counts as success, and its permissions are left as they are.
    if (folder.isDir())
        return {};
    // This makes the parent folders with the default mode; only the last folder below gets the
    // owner-only mode.
    if (!QDir().mkpath(folder.absolutePath()))
        return u"cannot make the folder %1"_s.arg(folder.absolutePath());
    // A failed mkdir still counts as success when the folder exists by now, for instance when it
    // was made in the meantime.
    if (!QDir().mkdir(folder.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        !QFileInfo(path).isDir())
        return u"cannot make the folder %1"_s.arg(folder.absoluteFilePath());
    return {};
}

QString Places::createSettings(const QString& path) {
    if (const QString why = makePrivateFolder(QFileInfo(path).absolutePath()); !why.isEmpty())
        return why;
    QFile shipped(u":/settings/zorv.conf"_s);
    // The template is a resource built into the program.
    if (!shipped.open(QIODevice::ReadOnly))
        return u"the program's settings template is missing"_s;
    return PrivateFile::writeAtomically(path, shipped.readAll());
}

} // namespace zorv
