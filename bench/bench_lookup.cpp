// Looking one resident up by student number in a register of 100,000 residents, as the
// query form runs it (its read transaction, the statement, every column's text), and the
// same work through the raw engine API.

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"
#include "bench/RawHandle.h"

#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Each iteration does one lookup as the form does: it opens a read transaction, builds a query on
// one student number, walks every matching row, turns every column into text, then closes the
// recordset and commits. `found` adds up the matched rows across all iterations.
void BM_LookupFormAction(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    int i = 0;
    qint64 found = 0;
    for (auto _ : state) {
        zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
        zorv::Recordset rs(db.connection(),
                           zorv::Query::table(u"StudentInfo"_s).where(u"学号"_s, BenchDatabase::studentNumber(i)));
        for (; !rs.eof(); rs.moveNext(), ++found)
            for (int c = 0; c < rs.columns().size(); ++c)
                benchmark::DoNotOptimize(rs.value(c).toText());
        rs.close();
        tx.commit();
        // The step of 7919, taken modulo kResidents, spreads the lookups over the register instead
        // of taking neighbouring numbers. For example, i runs 0, 7919, 15838, … and wraps once it
        // passes kResidents.
        i = (i + 7919) % BenchDatabase::kResidents;
    }
    // Average rows matched per lookup, taken over all iterations.
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_LookupFormAction)->Unit(benchmark::kMicrosecond);

void BM_LookupFormActionRaw(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    // The raw handle is opened once, before the loop, so its opening cost is not timed.
    RawRegister raw(db.path(), BenchDatabase::key());
    int i = 0;
    qint64 found = 0;
    for (auto _ : state) {
        raw.beginRead();
        sqlite3_stmt* stmt = raw("select * from StudentInfo where 学号=?");
        const QByteArray no = BenchDatabase::studentNumber(i).toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, so the binding does not depend on how
        // long `no` lives.
        sqlite3_bind_text(stmt, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
        for (; sqlite3_step(stmt) == SQLITE_ROW; ++found)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                           sqlite3_column_bytes(stmt, c)));
        // Reset rewinds the statement so the next iteration can bind a new number and step it
        // again.
        sqlite3_reset(stmt);
        raw.commit();
        i = (i + 7919) % BenchDatabase::kResidents;
    }
    requireRawRows(found, "the lookup");
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_LookupFormActionRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_LookupFormAction, BM_LookupFormActionRaw);

} // namespace
