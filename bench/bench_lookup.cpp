// Looking one resident up by student number in a register of 100,000 residents:
// through the recordset layer, and the same statement through the raw engine API.

#include "bench/BenchDatabase.h"
#include "bench/RawHandle.h"

#include "data/Query.h"
#include "data/Recordset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

void BM_LookupRecordset(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    zorv::Recordset rs(db.connection());
    int i = 0;
    for (auto _ : state) {
        rs.open(zorv::Query::table(u"StudentInfo"_s).where(u"学号"_s, BenchDatabase::studentNumber(i)));
        benchmark::DoNotOptimize(rs.collect(u"姓名"_s));
        rs.close();
        i = (i + 7919) % BenchDatabase::kResidents;
    }
}
BENCHMARK(BM_LookupRecordset);

void BM_LookupRawSqlite(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    sqlite3* raw = openRawRegister(db.path(), BenchDatabase::key());
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, "select * from StudentInfo where 学号=?", -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw));
        sqlite3_close(raw);
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const QByteArray no = BenchDatabase::studentNumber(i).toUtf8();
        sqlite3_bind_text(stmt, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
        sqlite3_reset(stmt);
        i = (i + 7919) % BenchDatabase::kResidents;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}
BENCHMARK(BM_LookupRawSqlite);

} // namespace
