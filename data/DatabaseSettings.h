#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zorv {

// Where the database is and how it is keyed.
// Path: --db PATH, else ZORV_DB, else the default register of zorv::Places (JsbDb.db in
// the current directory in a build tree, $XDG_DATA_HOME/zorv/JsbDb.db when installed).
// Key: the [database] key of the settings file named by ZORV_CONFIG, else of the
// zorv.conf next to the program in a build tree, else of $XDG_CONFIG_HOME/zorv/zorv.conf,
// which an installed program makes (owner-only, no key yet) on first use. The key is
// never logged or shown.
// Engine: [database] engine = sqlite (the default) or postgresql; the server is named by
// conninfo = <libpq connection string> or service = <name in pg_service.conf>. Its
// password comes from ~/.pgpass or PGPASSFILE only, never from the settings file; a key
// there is optional and only keys the files backup and restore write and read.
struct DatabaseSettings {
    bool onServer = false;
    QString conninfo; // the server's connection string (service=NAME for a service)
    QString path;
    QString key;
    QString pendingKey;      // a key a rekey was moving to when it stopped (see KeyConfig)
    QStringList retiredKeys; // keys of earlier backups, the most recently retired first
    // The audit trail's chain key (hex), recorded once the register's key moved on; empty:
    // derived from the register's key.
    QString auditKey;
    QString configPath;      // the settings file, when one was named or found
    QString error;           // why the settings are unusable; empty when they are fine
    bool noKey = false;      // the one thing wrong is that the file engine has no key yet
    QString dataFolder;      // the installed program's folder of the default register
    QString backupFolder;    // where backups are suggested; empty in a build tree

    bool ok() const { return error.isEmpty(); }
    // Every recorded key in the order a file is tried with: key, pending key, retired keys.
    QStringList allKeys() const { return QStringList{key, pendingKey} + retiredKeys; }

    static DatabaseSettings resolve(const QStringList& arguments,
                                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                                    const QString& programDir = QString());
    // True when the register file is not there at all (not even a dangling link), so a
    // first start may offer to create it.
    bool registerMissing() const;
};

} // namespace zorv
