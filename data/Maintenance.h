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
// none, a fresh random one is made and written to the settings file first. The
// installed program's folder of the default register is made (owner-only) when missing.
// Returns true when a new key was written.
bool init(const DatabaseSettings& settings);

// Brings a file made with older engine settings or an older layout up to date, after
// copying it to `<file>.before-upgrade-<date>`. Returns what was done, one line each.
QStringList upgrade(const DatabaseSettings& settings);

// The steps of a rekey, for tests that stop it between two of them.
enum class RekeyStep { PendingKeyRecorded, FileRekeyed, KeyRecorded };
// Moves the register to a new random key and records it in the settings file; the old
// key is kept there as a retired key, in the same write. At any moment one of the keys
// the settings hold opens the file, and no key once recorded is dropped.
void rekey(const DatabaseSettings& settings, const std::function<void(RekeyStep)>& afterStep = {});

// Writes a consistent copy of the register (what is in its -wal included), with the
// same key, to a new file; the register may be in use meanwhile. A register on the
// server is read in one snapshot and written as a file with the settings' key.
void backup(const DatabaseSettings& settings, const QString& target);

// Replaces the register's content with a backup made by backup(), opened with any key
// the settings record (a backup from before a rekey too); the register keeps its own
// key. Refuses while the register file is open elsewhere. The replaced content is kept
// in `<file>.replaced-<date>` (for a server register, a file made like backup()),
// whose name is returned.
QString restore(const DatabaseSettings& settings, const QString& source);
// The same for a register on the server, through `server`: every table's rows are
// replaced in one transaction, with no desk's action beside it; any failure leaves
// the server's rows as they were.
QString restore(const DatabaseSettings& settings, Connection& server, const QString& source);

// The file's integrity (on the server: its layout), then what `rules` finds on the
// same connection in one read transaction (the register's own rules live above this
// floor); one line per breach, empty when sound.
QStringList check(const DatabaseSettings& settings, const std::function<QStringList(Connection&)>& rules = {});

// Which recorded key opens the file, by its role ("current key", "retired key 2
// (retired ...)"); empty when none does. Never the key itself.
QString keyOpening(const DatabaseSettings& settings, const QString& file);

// `<path>.<what>-<yyyyMMdd-HHmmss>`, not yet taken.
QString datedName(const QString& path, const QString& what);

} // namespace Maintenance

} // namespace zorv
