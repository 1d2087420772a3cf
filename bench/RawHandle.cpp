/*
 * Opens and drives a raw SQLCipher handle for the benchmark floors. Any failure prints the step
 * and the engine's message and exits, so a floor never times failing calls. RawRegister prepares
 * each distinct SQL text once, resets and unbinds it on every lookup, and finalises all of its
 * statements before closing the handle.
 */
#include "bench/RawHandle.h"

#include "data/SqliteConnection.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(sqlite3* raw, const char* step) {
    // The handle can be null when SQLite could not allocate one, hence the fallback message.
    std::fprintf(stderr, "raw side: %s: %s\n", step, raw ? sqlite3_errmsg(raw) : "out of memory");
    std::exit(EXIT_FAILURE);
}

void run(sqlite3* raw, const char* sql) {
    if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(raw, sql);
}

} // namespace

sqlite3* openRawRegister(const QString& path, const QString& key) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(raw, "open");
    sqlite3_busy_timeout(raw, zorv::SqliteConnection::BusyTimeoutMs);
    const QByteArray k = key.toUtf8();
    if (sqlite3_key(raw, k.constData(), int(k.size())) != SQLITE_OK)
        fail(raw, "key");
    run(raw, "SELECT count(*) FROM sqlite_master");
    run(raw, "PRAGMA foreign_keys = ON");
    run(raw, "PRAGMA journal_mode = WAL");
    return raw;
}

RawRegister::~RawRegister() {
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

sqlite3_stmt* RawRegister::operator()(const char* sql) {
    // The map's key is the text's contents, so equal SQL strings share one prepared statement.
    sqlite3_stmt*& stmt = m_statements[sql];
    if (!stmt && sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail(m_db, sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}

void RawRegister::exec(const char* sql) {
    sqlite3_stmt* stmt = (*this)(sql);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(m_db, sql);
    sqlite3_reset(stmt);
}

void requireRawRows(long long rows, const char* what) {
    if (rows > 0)
        return;
    std::fprintf(stderr, "raw side: %s read no rows\n", what);
    std::exit(EXIT_FAILURE);
}
