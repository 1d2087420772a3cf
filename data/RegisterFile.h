#pragma once

#include "data/SqliteConnection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zorv {

struct DatabaseSettings;

// The register's file as the program and its tool open it: every check before the
// file is touched, each refusal with its own Chinese message that names the file and
// ends with the engine's (or the system's) own text.
class RegisterFile {
public:
    enum class Purpose {
        Use,     // the program: only a file in the current layout and settings; the
                 // full check is left to the caller (see fullCheck)
        Upgrade, // zorv-db upgrade: also older settings or an older layout; nothing written
        Inspect, // checks and copies: every check, opened read-only (a write-protected
                 // backup opens too), and with the retired keys as well
    };
    struct Opened {
        std::unique_ptr<SqliteConnection> connection;
        QString key;             // the key that opened it
        qsizetype keyIndex = -1; // its place in the keys tried
    };

    // Opens the settings' file with its key (or the pending key of an unfinished
    // rekey; to inspect, also with the retired keys). Throws DbError of kind Refused
    // with the message, the file untouched.
    static Opened open(const DatabaseSettings& settings, Purpose purpose = Purpose::Use);
    static Opened open(const QString& path, const QStringList& keys, Purpose purpose = Purpose::Use);

    // The engine's full check of every page: empty when it passes, else its first
    // findings. Its time grows with the file.
    static QStringList fullCheck(SqliteConnection& db);
    // The settings' file opened on a connection of its own, read-only, and fully checked:
    // empty when it passes, else the refusal. Safe in a worker thread; writes nothing.
    static QString damage(const DatabaseSettings& settings);

    // Which of the keys opens the file (read-only, whatever its layout), -1 when none
    // does; throws the refusal when the file is no encrypted register at all.
    static qsizetype keyIndex(const QString& path, const QStringList& keys);

    // Creates a new register: written under a temporary name beside the path and put
    // in place only when complete; nothing is left behind when it fails.
    static void create(const QString& path, const QString& key);

    // Clear warnings for the user: the key is the shipped one, or the file, its
    // companions or the settings file can be read by others. Empty when all is well.
    static QStringList warnings(const DatabaseSettings& settings);

    // The refusal texts, shared with the tests.
    static QString refusal(const QString& cause, const QString& path, const QString& detail);
};

} // namespace zorv
