#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zorv {

class Connection;
struct DatabaseSettings;

// What `zorv-db` does to the register's file, callable from tests. Every function
// throws DbError with the reason when it cannot do its work.
namespace Maintenance {

// Creates a new register. The key is the settings' own key; when the settings hold
// none, a fresh random one is made and written to the settings file first.
// Returns true when a new key was written.
bool init(const DatabaseSettings& settings);

// Brings a file made with older engine settings or an older layout up to date, after
// copying it to `<file>.before-upgrade-<date>`. Returns what was done, one line each.
QStringList upgrade(const DatabaseSettings& settings);

// The steps of a rekey, for tests that stop it between two of them.
enum class RekeyStep { PendingKeyRecorded, FileRekeyed, KeyRecorded };
// Moves the register to a new random key and records it in the settings file. At any
// moment one of the keys the settings hold opens the file.
void rekey(const DatabaseSettings& settings, const std::function<void(RekeyStep)>& afterStep = {});

// Writes a consistent copy of the register (what is in its -wal included), with the
// same key, to a new file; the register may be in use meanwhile.
void backup(const DatabaseSettings& settings, const QString& target);

// Replaces the register's content with a backup made by backup(); refuses while the
// register is open elsewhere. The replaced content is kept in `<file>.replaced-<date>`,
// whose name is returned.
QString restore(const DatabaseSettings& settings, const QString& source);

// The file's integrity, then what `rules` finds on the same connection (the register's
// own rules live above this floor); one line per breach, empty when sound.
QStringList check(const DatabaseSettings& settings, const std::function<QStringList(Connection&)>& rules = {});

// `<path>.<what>-<yyyyMMdd-HHmmss>`, not yet taken.
QString datedName(const QString& path, const QString& what);

} // namespace Maintenance

} // namespace zorv
