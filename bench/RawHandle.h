#pragma once

#include <QString>

#include <sqlite3.h>

#include <map>
#include <string>

// The floor of a pair: a raw SQLCipher handle on the same register file, opened exactly as
// the program's connection opens its own (read-write, the same busy timeout, the key as it
// is, SQLCipher 4's own settings, foreign keys on, the write-ahead log), the key proved by
// a first read. A handle that cannot read the file ends the run with the engine's reason:
// a raw side must never time calls that fail.
sqlite3* openRawRegister(const QString& path, const QString& key);

// Ends the run when a raw side read nothing: `rows` is what it found, `what` names it.
void requireRawRows(long long rows, const char* what);

// A raw handle with its statements prepared once each, as the program keeps its own.
class RawRegister {
public:
    RawRegister(const QString& path, const QString& key) : m_db(openRawRegister(path, key)) {}
    ~RawRegister();
    RawRegister(const RawRegister&) = delete;
    RawRegister& operator=(const RawRegister&) = delete;

    sqlite3* handle() const { return m_db; }
    // The statement for `sql`, reset and unbound; a statement that does not compile ends the run.
    sqlite3_stmt* operator()(const char* sql);
    // Runs a statement to its end; a failure ends the run.
    void exec(const char* sql);
    // The read transaction the forms run their queries in.
    void beginRead() { exec("BEGIN"); }
    void commit() { exec("COMMIT"); }

private:
    sqlite3* m_db;
    std::map<std::string, sqlite3_stmt*> m_statements;
};
