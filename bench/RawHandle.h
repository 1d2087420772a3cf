#pragma once

#include <QString>

#include <sqlite3.h>

// The floor of a pair: a raw SQLCipher handle on the same register file, opened exactly as
// the program's connection opens its own (read-write, the same busy timeout, the key as it
// is, SQLCipher 4's own settings, foreign keys on, the write-ahead log), the key proved by
// a first read. A handle that cannot read the file ends the run with the engine's reason:
// a raw side must never time calls that fail.
sqlite3* openRawRegister(const QString& path, const QString& key);

// Ends the run when a raw side read nothing: `rows` is what it found, `what` names it.
void requireRawRows(long long rows, const char* what);
