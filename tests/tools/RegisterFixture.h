#pragma once

#include "data/DatabaseSettings.h"
#include "data/SqliteConnection.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

// A register made by `zorv-db init`'s own code in a temporary folder, with a settings
// file of its own holding a fresh key.
class Register {
public:
    Register();
    // Settings as the programs resolve them (from the settings file, for --db path()).
    zorv::DatabaseSettings settings() const;
    QString path() const { return m_path; }
    QString configPath() const { return m_config; }
    QString folder() const { return m_dir.path(); }
    QString key() const { return settings().key; }
    // A connection to the register as the program opens it.
    std::unique_ptr<zorv::SqliteConnection> open() const;

private:
    QTemporaryDir m_dir;
    QString m_config;
    QString m_path;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// Mode bits of a file (permissions only).
unsigned permissions(const QString& path);

// Runs zorv-db with the arguments and the settings file; returns its exit code.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};
ToolRun runTool(const QStringList& arguments, const QString& config);

// Runs zorv-db as the unprivileged account `nobody`, in `folder`: as root through
// setpriv, else as this (already unprivileged) account. Empty when neither can be done,
// with why in `why`.
std::optional<ToolRun> runToolUnprivileged(const QStringList& arguments, const QString& config, const QString& folder,
                                           QString& why);
// Gives a file or folder to `nobody` when running as root, so that the account above
// can use it; true when there is nothing to do or it worked.
bool giveToUnprivileged(const QString& path);

// A folder or file mounted again, read-only, over itself or at another place. Needs
// root; available() says whether mounting works here.
class ReadOnlyMount {
public:
    ReadOnlyMount(const QString& source, const QString& target);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
    bool ok() const { return m_mounted; }

private:
    QString m_target;
    bool m_mounted = false;
};

// A small file system of its own (tmpfs) that can be filled up. Needs root.
class TinyDisk {
public:
    explicit TinyDisk(int kilobytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool ok() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Fills the remaining space with a file.
    void fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

bool isRoot();
