#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorv {

// Files that only their owner may read: the settings with the key, the register and
// the engine's companion files.
namespace PrivateFile {

// Writes the bytes to a temporary file beside `path` (mode 0600), flushes it to disk
// and renames it into place, so a crash leaves either the old or the new content.
// Returns an empty text on success, else why it failed.
QString writeAtomically(const QString& path, const QByteArray& bytes);
// Flushes a folder's entries (a rename inside it) to disk.
void syncFolder(const QString& folder);
// True when group or others may read or write the file.
bool openToOthers(const QString& path);
// The register file and those of its -wal/-shm that exist, when open to others.
QStringList exposedFiles(const QString& databasePath);

} // namespace PrivateFile

} // namespace zorv
