// Where the programs look for their settings and the register: in a build tree beside
// the programs and in the current folder, installed in the user's XDG folders.
#include "data/DatabaseSettings.h"
#include "data/Places.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// How the fixture lays out the program's folder: Installed leaves bin empty, BuildTree puts a
// CMakeCache.txt in it and BesideItsSettings puts a zorv.conf in it. The rows below expect
// installed() to be true only for Installed, so these marker files are what resolve has to tell
// apart.
enum class Program { Installed, BuildTree, BesideItsSettings };

// The placeholders of the expected paths: {tmp} the test's folder, {bin} the program's.
QString expand(QString text, const QString& tmp) {
    // {tmp} is replaced first and then {bin} becomes tmp + "/bin". With a test folder of /t,
    // "{bin}/zorv.conf" gives "/t/bin/zorv.conf" and "{tmp}/named.conf" gives "/t/named.conf".
    return text.replace(u"{tmp}"_s, tmp).replace(u"{bin}"_s, tmp + u"/bin"_s);
}

// A QTemporaryDir with a bin subfolder, the marker file for the Program, and an environment built
// from nothing. That environment holds only HOME, pointed at tmp/home, plus the row's variables,
// so the user's real environment never reaches the code under test. QTemporaryDir removes the
// folder when the Fixture is destroyed.
struct Fixture {
    // Each variable is "NAME=value". section(u'=', 0, 0) takes the name, and section(u'=', 1)
    // takes everything after the first '=', so a value may itself contain '='. For example,
    // "XDG_CONFIG_HOME={tmp}/cfg" becomes XDG_CONFIG_HOME=/t/cfg.
    Fixture(Program program, const QStringList& variables) {
        QDir(dir.path()).mkpath(u"bin"_s);
        if (program == Program::BuildTree)
            touch(u"bin/CMakeCache.txt"_s);
        if (program == Program::BesideItsSettings)
            touch(u"bin/zorv.conf"_s);
        // HOME names tmp/home, which is never created here, so any folder found under it later was
        // made by the code under test.
        env.insert(u"HOME"_s, dir.filePath(u"home"_s));
        for (const QString& variable : variables)
            env.insert(variable.section(u'=', 0, 0), expand(variable.section(u'=', 1), dir.path()));
    }
    // Opening for writing creates the file empty.
    void touch(const QString& name) const {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The folder passed to resolve as the one the program runs from.
    QString bin() const { return dir.filePath(u"bin"_s); }

    QTemporaryDir dir;
    QProcessEnvironment env;
};

// Returns the permission bits of path, including the setuid, setgid and sticky bits, or 0xffff
// when stat fails. 0xffff lies outside the 07777 mask, so it can never equal an expected mode. A
// file made with 0600 has st_mode 0100600, which masks to 0600.
unsigned mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777u : 0xffffu;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void places_data();
    void places();
    void installedSettingsMadeOnFirstUse();
    void namedPlacesWin_data();
    void namedPlacesWin();
};

// settings, registerFile and backups hold patterns with {tmp} and {bin} in them. An empty backups
// value means the program is expected to have no backup folder.
void TestPlaces::places_data() {
    QTest::addColumn<Program>("program");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("registerFile");
    QTest::addColumn<QString>("backups");

    const QString homeSettings = u"{tmp}/home/.config/zorv/zorv.conf"_s;
    const QString homeRegister = u"{tmp}/home/.local/share/zorv/JsbDb.db"_s;
    const QString homeBackups = u"{tmp}/home/.local/share/zorv/backups"_s;
    // Absolute XDG folders are used as they are. The row with relative values expects them to be
    // ignored, falling back to HOME.
    const QStringList xdg{u"XDG_CONFIG_HOME={tmp}/cfg"_s, u"XDG_DATA_HOME={tmp}/data"_s};
    const QStringList named{u"ZORV_CONFIG={tmp}/named.conf"_s};

    QTest::newRow("installed, no variable: under HOME")
        << Program::Installed << QStringList{} << true << homeSettings << homeRegister << homeBackups;
    QTest::newRow("installed, XDG folders set") << Program::Installed << xdg << true << u"{tmp}/cfg/zorv/zorv.conf"_s
                                                << u"{tmp}/data/zorv/JsbDb.db"_s << u"{tmp}/data/zorv/backups"_s;
    QTest::newRow("installed, relative XDG folders are ignored")
        << Program::Installed << QStringList{u"XDG_CONFIG_HOME=cfg"_s, u"XDG_DATA_HOME=data"_s} << true << homeSettings
        << homeRegister << homeBackups;
    // ZORV_CONFIG moves only the settings file, while the register and backups still follow
    // XDG_DATA_HOME or HOME, as the next row shows.
    QTest::newRow("installed, ZORV_CONFIG names the settings")
        << Program::Installed << named << true << u"{tmp}/named.conf"_s << homeRegister << homeBackups;
    QTest::newRow("installed, ZORV_CONFIG and XDG folders")
        << Program::Installed << named + xdg << true << u"{tmp}/named.conf"_s << u"{tmp}/data/zorv/JsbDb.db"_s
        << u"{tmp}/data/zorv/backups"_s;
    // Outside an install, the register is the bare relative name "JsbDb.db", so it lands in
    // whatever folder is current. No backup folder is expected.
    QTest::newRow("build tree, no variable: beside the program and the current folder")
        << Program::BuildTree << QStringList{} << false << u"{bin}/zorv.conf"_s << u"JsbDb.db"_s << QString();
    QTest::newRow("build tree, XDG folders are not looked at")
        << Program::BuildTree << xdg << false << u"{bin}/zorv.conf"_s << u"JsbDb.db"_s << QString();
    // The XDG folders are ignored here, but ZORV_CONFIG still wins over the zorv.conf beside the
    // program.
    QTest::newRow("build tree, ZORV_CONFIG names the settings")
        << Program::BuildTree << named + xdg << false << u"{tmp}/named.conf"_s << u"JsbDb.db"_s << QString();
    // A zorv.conf beside the program makes it count as not installed, even with XDG folders set.
    QTest::newRow("a folder holding the programs and their zorv.conf")
        << Program::BesideItsSettings << xdg << false << u"{bin}/zorv.conf"_s << u"JsbDb.db"_s << QString();
}

void TestPlaces::places() {
    QFETCH(Program, program);
    QFETCH(QStringList, variables);
    QFETCH(bool, installed);
    QFETCH(QString, settings);
    QFETCH(QString, registerFile);
    QFETCH(QString, backups);
    const Fixture f(program, variables);
    const QString tmp = f.dir.path();

    // The environment and program folder are passed in explicitly, so nothing here reads the
    // process's own HOME or variables.
    const auto places = zorv::Places::resolve(f.env, f.bin());

    QCOMPARE(places.installed(), installed);
    QCOMPARE(places.settingsFile(), expand(settings, tmp));
    QCOMPARE(places.defaultRegister(), expand(registerFile, tmp));
    QCOMPARE(places.backupFolder(), expand(backups, tmp));
    // For an installed program, dataFolder is the folder of the register, for example
    // /t/home/.local/share/zorv. Otherwise it is empty.
    QCOMPARE(places.dataFolder(), installed ? QFileInfo(places.defaultRegister()).path() : QString());
    // Only an installed program without ZORV_CONFIG owns its settings file. In namedPlacesWin, a
    // named file that is missing is never created.
    QCOMPARE(places.ownSettings(), installed && !f.env.contains(u"ZORV_CONFIG"_s));
    // Resolving the places alone makes nothing.
    if (program != Program::BesideItsSettings)
        QVERIFY(!QFile::exists(places.settingsFile()));
}

// An installed program's settings are made on the first start: folder and file
// owner-only, the shipped text, no key yet, which the first start (or init) makes.
void TestPlaces::installedSettingsMadeOnFirstUse() {
    const Fixture f(Program::Installed, {});
    const QString config = f.dir.filePath(u"home/.config/zorv/zorv.conf"_s);

    // The argument list starts with the program's name, as argv does.
    const auto settings = zorv::DatabaseSettings::resolve({u"zorv"_s}, f.env, f.bin());

    QCOMPARE(settings.configPath, config);
    QCOMPARE(settings.path, f.dir.filePath(u"home/.local/share/zorv/JsbDb.db"_s));
    QCOMPARE(settings.dataFolder, f.dir.filePath(u"home/.local/share/zorv"_s));
    // The shipped text carries no key, so the settings are not ok and noKey is set.
    QVERIFY(!settings.ok());
    QVERIFY(settings.noKey);
    QVERIFY(settings.registerMissing());
    // The file must be 0600 and its zorv folder 0700, not left to the umask.
    QCOMPARE(mode(config), 0600u);
    QCOMPARE(mode(QFileInfo(config).path()), 0700u);
    QFile made(config);
    QVERIFY(made.open(QIODevice::ReadOnly));
    // ZORV_SOURCE_DIR is pasted onto the literal, pointing at the source tree. The made file must
    // equal the shipped one byte for byte.
    QFile shipped(QStringLiteral(ZORV_SOURCE_DIR "/res/zorv.conf"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), shipped.readAll());
    // The register's folder waits until there is a register.
    QVERIFY(!QFileInfo::exists(settings.dataFolder));

    // A second start reads the same file, as it is.
    const auto again = zorv::DatabaseSettings::resolve({u"zorv"_s}, f.env, f.bin());
    // The second resolve finds the existing file rather than making another, and it still has no
    // key.
    QCOMPARE(again.configPath, config);
    QVERIFY(again.noKey);
}

// arguments are the command line after the program's name, with placeholders expanded before use.
void TestPlaces::namedPlacesWin_data() {
    QTest::addColumn<Program>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("registerFile");
    QTest::addColumn<QString>("error"); // a part of the settings' error, empty when none

    // Both rows set ZORV_DB, but --db wins when given: a.db and not b.db. Both rows expect the
    // same error fragment, since the home settings file they use is fresh.
    QTest::newRow("installed, --db") << Program::Installed << QStringList{u"--db"_s, u"{tmp}/a.db"_s}
                                     << QStringList{u"ZORV_DB={tmp}/b.db"_s} << u"{tmp}/a.db"_s << u"没有数据库密钥"_s;
    QTest::newRow("installed, ZORV_DB") << Program::Installed << QStringList{} << QStringList{u"ZORV_DB={tmp}/b.db"_s}
                                        << u"{tmp}/b.db"_s << u"没有数据库密钥"_s;
    // When the named file is missing, the register falls back to the home default. The error must
    // name the missing file with {tmp} expanded.
    QTest::newRow("installed, a named settings file that is not there is never made")
        << Program::Installed << QStringList{} << QStringList{u"ZORV_CONFIG={tmp}/named.conf"_s}
        << u"{tmp}/home/.local/share/zorv/JsbDb.db"_s << u"找不到存放数据库密钥的配置文件：{tmp}/named.conf"_s;
    // With no zorv.conf beside a build-tree program, the register is still the relative
    // "JsbDb.db".
    QTest::newRow("build tree, its zorv.conf gone")
        << Program::BuildTree << QStringList{} << QStringList{} << u"JsbDb.db"_s << u"找不到存放数据库密钥的配置文件"_s;
}

void TestPlaces::namedPlacesWin() {
    QFETCH(Program, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
    QFETCH(QString, registerFile);
    QFETCH(QString, error);
    const Fixture f(program, variables);
    const QString tmp = f.dir.path();
    // Expanded in place on the fetched copy, so "{tmp}/a.db" becomes "/t/a.db".
    for (QString& argument : arguments)
        argument = expand(argument, tmp);

    const auto settings = zorv::DatabaseSettings::resolve(QStringList{u"zorv"_s} + arguments, f.env, f.bin());

    QCOMPARE(settings.path, expand(registerFile, tmp));
    // Only the installed program's own register gets its folder made.
    QCOMPARE(settings.dataFolder.isEmpty(), settings.path != f.dir.filePath(u"home/.local/share/zorv/JsbDb.db"_s));
    // On failure, QVERIFY2 prints the actual error text.
    QVERIFY2(settings.error.contains(expand(error, tmp)), qPrintable(settings.error));
    // A named settings file must still not exist after resolve.
    if (f.env.contains(u"ZORV_CONFIG"_s))
        QVERIFY(!QFile::exists(f.env.value(u"ZORV_CONFIG"_s)));
}

// Gives main() with a QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestPlaces)
#include "test_places.moc"
