// Opening the register: the connection alone (key and first read), and the program's
// whole opening with its checks, each against the raw engine doing the same work.

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"
#include "bench/RawHandle.h"

#include "data/RegisterFile.h"
#include "data/Schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

void exec(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
}

sqlite3* openRaw() {
    auto& db = BenchDatabase::instance();
    return openRawRegister(db.path(), BenchDatabase::key());
}

void BM_OpenConnection(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(zorv::SqliteConnection::open(db.path(), BenchDatabase::key()));
}
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMicrosecond);

void BM_OpenRawSqlite(benchmark::State& state) {
    for (auto _ : state)
        sqlite3_close(openRaw());
}
BENCHMARK(BM_OpenRawSqlite)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_OpenConnection, BM_OpenRawSqlite);

// With every check the program makes before its window: header, key, layout version,
// tables and columns (the page check runs later, in the background, when due).
void BM_OpenRegisterChecked(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(zorv::RegisterFile::open(db.path(), {BenchDatabase::key()}).connection);
}
BENCHMARK(BM_OpenRegisterChecked)->Unit(benchmark::kMillisecond);

void BM_OpenRawSqliteChecked(benchmark::State& state) {
    QList<QByteArray> tables;
    for (const auto& t : zorv::Schema::tables())
        tables.append(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t.name).toUtf8());
    for (auto _ : state) {
        sqlite3* raw = openRaw();
        exec(raw, "PRAGMA user_version");
        for (const QByteArray& sql : tables)
            exec(raw, sql.constData());
        exec(raw, "PRAGMA foreign_keys = ON");
        exec(raw, "PRAGMA journal_mode = WAL");
        sqlite3_close(raw);
    }
}
BENCHMARK(BM_OpenRawSqliteChecked)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_OpenRegisterChecked, BM_OpenRawSqliteChecked);

} // namespace
