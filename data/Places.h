#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace zorv {

// Where the programs keep their settings, the register and its backups.
// In a build tree (the build's CMakeCache.txt, or a zorv.conf, beside the programs) the
// settings are that zorv.conf and the register is JsbDb.db in the current folder. An
// installed program uses the XDG places of the user: $XDG_CONFIG_HOME/zorv/zorv.conf
// (~/.config) and $XDG_DATA_HOME/zorv/JsbDb.db (~/.local/share), with backups in
// $XDG_DATA_HOME/zorv/backups. ZORV_CONFIG names the settings file in both cases.
class Places {
public:
    static Places resolve(const QProcessEnvironment& env, const QString& programDir);

    bool installed() const { return m_installed; }
    // The settings file; empty when none is named and the program's folder is unknown.
    const QString& settingsFile() const { return m_settingsFile; }
    // True when the settings file is the installed program's own, made on first use.
    bool ownSettings() const { return m_ownSettings; }
    const QString& defaultRegister() const { return m_defaultRegister; }
    // The installed program's folder for the register (made owner-only with it); empty
    // in a build tree.
    const QString& dataFolder() const { return m_dataFolder; }
    // Where backups are suggested; empty in a build tree.
    const QString& backupFolder() const { return m_backupFolder; }

    // Writes the settings file's first content (the [database] section, no key yet) in
    // an owner-only folder, owner-only; empty on success, else why it failed.
    static QString createSettings(const QString& path);
    // Makes the folder (and its parents) with the folder itself owner-only; empty on
    // success, else why it failed.
    static QString makePrivateFolder(const QString& path);

private:
    bool m_installed = false;
    bool m_ownSettings = false;
    QString m_settingsFile;
    QString m_defaultRegister;
    QString m_dataFolder;
    QString m_backupFolder;
};

} // namespace zorv
