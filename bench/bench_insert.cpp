// Appending 10,000 residents in one action: through the recordset (addNew, putCollect
// by name, update), and the same rows through the raw engine API. Each pass rolls back,
// so every pass appends to the same table.

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"

#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10'000;

// These are the thirteen columns written in order, matching each generated row position by
// position.
const QStringList kColumns = {u"学号"_s,     u"姓名"_s,     u"性别"_s,     u"年制"_s,     u"年度"_s,
                              u"班级"_s,     u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s,
                              u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};

// The rows, made once: both sides write the same values.
const QList<QList<zorv::Value>>& rows() {
    // The lambda runs once, on first call, and both benchmarks read the same list.
    static const QList<QList<zorv::Value>> all = [] {
        QList<QList<zorv::Value>> out;
        for (int i = 0; i < kRows; ++i)
            out.append({u"2009%1"_s.arg(i, 6, 10, QLatin1Char('0')), u"新生%1"_s.arg(i), u"女"_s, u"4"_s, u"2009"_s,
                        u"计%1"_s.arg(i % 40), u"信息学院"_s, u"5186688"_s, u"2009-09-01"_s, u"新楼"_s,
                        QString::number(i / 8), QString::number(i % 8 + 1), 880.0});
        return out;
    }();
    return all;
}

void BM_BulkInsertRecordset(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    const auto& data = rows();
    for (auto _ : state) {
        zorv::Transaction tx(db.connection());
        zorv::Recordset rs(db.connection());
        // No generated student number equals "none", so the recordset opens empty, and every
        // addNew appends a row.
        rs.open(zorv::Query::table(u"StudentInfo"_s).where(u"学号"_s, u"none"_s));
        for (const auto& row : data) {
            rs.addNew();
            for (int c = 0; c < kColumns.size(); ++c)
                rs.putCollect(kColumns.at(c), row.at(c));
            rs.update();
        }
        rs.close();
        // The rollback discards all 10,000 rows, so the next pass starts from the same table.
        tx.rollback();
    }
    // Items per second then count rows, 10,000 per pass.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BulkInsertRecordset)->Unit(benchmark::kMillisecond);

void BM_BulkInsertRawSqlite(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    const auto& data = rows();
    // The raw side works on the program connection's own handle, so both sides write to the same
    // file.
    sqlite3* raw = db.connection().handle();
    QStringList marks;
    marks.fill(u"?"_s, kColumns.size());
    // The statement names the thirteen columns and has thirteen "?" marks, built from the same
    // list as the recordset side.
    const QByteArray sql =
        u"INSERT INTO StudentInfo (%1) VALUES (%2)"_s.arg(kColumns.join(u", "_s), marks.join(u", "_s)).toUtf8();
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr);
        for (const auto& row : data) {
            for (int c = 0; c < kColumns.size(); ++c) {
                const zorv::Value& v = row.at(c);
                // Only the fee value, 880.0, is a double. Every other value is bound as UTF-8
                // text.
                if (v.isDouble()) {
                    sqlite3_bind_double(stmt, c + 1, v.toDouble());
                } else {
                    const QByteArray text = v.toText().toUtf8();
                    sqlite3_bind_text(stmt, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(stmt) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(raw));
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        // The ROLLBACK discards this pass's rows, as on the recordset side.
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BulkInsertRawSqlite)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_BulkInsertRecordset, BM_BulkInsertRawSqlite);

} // namespace
