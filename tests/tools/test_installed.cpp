// zorv-db as an installed program: a copy of the tool in a folder of its own (no build
// files beside it), a fresh home, no ZORV_CONFIG: the user's XDG places.
#include "RegisterFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Installs a copy of the tool under the test's own folder and runs it there with a fresh HOME, so
// the paths it chooses can be checked.
class TestInstalled : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initCheckBackupInTheUsersPlaces();
    void versionAndHelp();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QTemporaryDir& dir, const QStringList& arguments) const;
    static QString installed(const QTemporaryDir& dir) { return dir.filePath(u"bin/zorv-db"_s); }
    // Copies ZORV_DB_TOOL to dir/bin/zorv-db. It returns false if the folder cannot be made or the
    // copy fails, and QFile::copy fails when the target already exists.
    static bool install(const QTemporaryDir& dir) {
        return QDir(dir.path()).mkpath(u"bin"_s) && QFile::copy(QString::fromUtf8(ZORV_DB_TOOL), installed(dir));
    }
};

TestInstalled::Run TestInstalled::run(const QTemporaryDir& dir, const QStringList& arguments) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With ZORV_CONFIG, ZORV_DB and both XDG variables removed, the tool falls back to places
    // under HOME, which the tests then look under.
    for (const char* name : {"ZORV_CONFIG", "ZORV_DB", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(QString::fromLatin1(name));
    // The home folder is not created here; versionAndHelp relies on that to show that no settings
    // were written.
    env.insert(u"HOME"_s, dir.filePath(u"home"_s));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(installed(dir), arguments);
    // On timeout a default Run comes back, with exit code -1 and no output, so the test fails on
    // the exit code.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void TestInstalled::initCheckBackupInTheUsersPlaces() {
    QTemporaryDir dir;
    QVERIFY(install(dir));
    const QString config = dir.filePath(u"home/.config/zorv/zorv.conf"_s);
    const QString data = dir.filePath(u"home/.local/share/zorv"_s);
    const QString registerFile = data + u"/JsbDb.db"_s;

    const Run init = run(dir, {u"init"_s});
    QVERIFY2(init.exitCode == 0, qPrintable(init.err));
    QVERIFY(init.out.contains(registerFile));
    // The settings file and the register must be owner-only files in owner-only folders.
    QCOMPARE(permissions(config), 0600u);
    QCOMPARE(permissions(QFileInfo(config).path()), 0700u);
    QCOMPARE(permissions(registerFile), 0600u);
    QCOMPARE(permissions(data), 0700u);
    // Only the prefix of a raw key is looked for, never the key itself.
    QVERIFY(readFile(config).contains("key=x'"));
    // Nothing in the folder it was started from.
    QVERIFY(!QFile::exists(dir.filePath(u"JsbDb.db"_s)));

    const Run check = run(dir, {u"check"_s});
    QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    QVERIFY(check.out.contains(registerFile + u": sound"_s));

    const Run again = run(dir, {u"init"_s});
    // A second init on an existing register must exit with 1.
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(u"exists"_s), qPrintable(again.err));

    // A backup without a name goes to the suggested folder, owner-only.
    const Run backup = run(dir, {u"backup"_s});
    QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
    // Backups are named JsbDb-*.db; exactly one file means a single backup was written.
    const QStringList backups = QDir(data + u"/backups"_s).entryList({u"JsbDb-*.db"_s}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(permissions(data + u"/backups"_s), 0700u);
    const QString copy = data + u"/backups/"_s + backups.constFirst();
    QCOMPARE(permissions(copy), 0600u);
    // The copy is checked with the same settings, so it must open with the key that init wrote.
    const Run checkCopy = run(dir, {u"check"_s, u"--db"_s, copy});
    QVERIFY2(checkCopy.exitCode == 0, qPrintable(checkCopy.out + checkCopy.err));
}

void TestInstalled::versionAndHelp() {
    QTemporaryDir dir;
    QVERIFY(install(dir));
    const Run version = run(dir, {u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    // The output must be exactly the name and ZORV_VERSION followed by a newline.
    QCOMPARE(version.out, u"zorv-db %1\n"_s.arg(QStringLiteral(ZORV_VERSION)));
    const Run help = run(dir, {u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    // The help text names the default register path with ~ rather than the resolved home.
    QVERIFY(help.out.contains(u"~/.local/share/zorv/JsbDb.db"_s));
    // Neither makes any settings.
    QVERIFY(!QFile::exists(dir.filePath(u"home"_s)));
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "test_installed.moc"
