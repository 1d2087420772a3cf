// The query forms on a register of 100,000 residents and 20,000 full rooms: each figure
// through the program's layers, paired with the same statement through the raw engine.

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"
#include "bench/RawHandle.h"

#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "ui/ResultList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRooms = 20'000;
const QString kRoomBuilding = u"R1"_s;

constexpr zorv::ListColumn kStudentColumns[] = {
    {u"学号"},     {u"姓名"},     {u"性别"}, {u"年制"},     {u"年度"},     {u"班级"},     {u"所属学院"},
    {u"联系电话"}, {u"入住日期"}, {u"栋号"}, {u"房间号码"}, {u"床位号码"}, {u"住宿费用"},
};
constexpr zorv::ListColumn kRoomColumns[] = {{u"栋号"},     {u"房间号码"}, {u"入住性别"}, {u"可住人数"},
                                             {u"入住人数"}, {u"空缺人数"}, {u"住宿费用"}};

// One application object for the whole program, whichever benchmarks run.
QApplication& app() {
    return benchApp();
}

// The residents' register plus one building of 20,000 full rooms, made once.
BenchDatabase& database() {
    static BenchDatabase& db = []() -> BenchDatabase& {
        BenchDatabase& d = BenchDatabase::instance();
        zorv::Transaction tx(d.connection());
        for (int i = 0; i < kRooms; ++i)
            d.connection().insert(
                u"NumRoom"_s,
                {u"栋号"_s, u"房间号码"_s, u"入住性别"_s, u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s, u"住宿费用"_s},
                {kRoomBuilding, QString::number(10000 + i), i % 2 ? u"男"_s : u"女"_s, 4, 4, 0, 880.0});
        tx.commit();
        return d;
    }();
    return db;
}

// The floor: the same statements through the raw engine API, on a handle opened as the
// program opens its own, each in the read transaction the forms run their queries in.
RawRegister& raw() {
    static RawRegister handle(database().path(), BenchDatabase::key());
    return handle;
}

// A cell as the list shows it, straight from the engine.
QString rawText(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(stmt, column), 'g', 15);
    case SQLITE_NULL:
        return QString();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

zorv::ResultList& shownList(std::span<const zorv::ListColumn> columns) {
    app();
    static zorv::ResultList* list = nullptr;
    delete list;
    list = new zorv::ResultList(nullptr, u"1014"_s);
    list->setColumns(columns, 75);
    list->resize(860, 500);
    list->show();
    QApplication::processEvents();
    return *list;
}

// Walks a statement raw: stepping only, or stepping and making every cell's text.
void rawWalk(benchmark::State& state, const char* sql, bool texts) {
    raw(); // opened before the clock runs, as the program's connection is
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        raw().beginRead();
        sqlite3_stmt* stmt = raw()(sql);
        const int n = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            if (texts)
                for (int c = 0; c < n; ++c)
                    benchmark::DoNotOptimize(rawText(stmt, c));
        }
        sqlite3_reset(stmt);
        raw().commit();
    }
    requireRawRows(rows, sql);
    state.counters["rows"] = double(rows);
}

// Statement, reading, filling the list and its first paint.
void listQuery(benchmark::State& state, std::span<const zorv::ListColumn> columns, const zorv::Query& query) {
    auto& db = database();
    zorv::ResultList& list = shownList(columns);
    for (auto _ : state) {
        list.deleteAllItems();
        {
            zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
            zorv::Recordset rs(db.connection(), query);
            list.appendRows(rs);
            rs.close();
            tx.commit();
        }
        if (list.rowCount() > 0 && list.itemText(0, 0).isEmpty())
            state.SkipWithError("the list shows no text");
        QApplication::processEvents();
    }
    state.counters["rows"] = list.rowCount();
}

void BM_StudentQuery_AllResidents(benchmark::State& state) {
    listQuery(state, kStudentColumns, zorv::Query::table(u"StudentInfo"_s));
}
BENCHMARK(BM_StudentQuery_AllResidents)->Unit(benchmark::kMillisecond);

void BM_StudentQuery_RawStep(benchmark::State& state) {
    rawWalk(state, "select * from StudentInfo", false);
}
BENCHMARK(BM_StudentQuery_RawStep)->Unit(benchmark::kMillisecond);

void BM_StudentQuery_RawStepAndTexts(benchmark::State& state) {
    rawWalk(state, "select * from StudentInfo", true);
}
BENCHMARK(BM_StudentQuery_RawStepAndTexts)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_StudentQuery_AllResidents, BM_StudentQuery_RawStepAndTexts);

void BM_Overview_FullRooms(benchmark::State& state) {
    listQuery(state, kRoomColumns,
              zorv::Query::table(u"NumRoom"_s).where(u"栋号"_s, kRoomBuilding).whereExpr(u"可住人数=入住人数"_s));
}
BENCHMARK(BM_Overview_FullRooms)->Unit(benchmark::kMillisecond);

void BM_Overview_FullRoomsRawStepAndTexts(benchmark::State& state) {
    rawWalk(state, "select * from NumRoom where 栋号='R1' AND 可住人数=入住人数", true);
}
BENCHMARK(BM_Overview_FullRoomsRawStepAndTexts)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_Overview_FullRooms, BM_Overview_FullRoomsRawStepAndTexts);

// One aggregate row through a recordset, as the statistics form reads it.
void countQuery(benchmark::State& state, const zorv::Query& query) {
    auto& db = database();
    for (auto _ : state) {
        zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
        {
            const zorv::Recordset rs(db.connection(), query);
            benchmark::DoNotOptimize(rs.value(0).toText());
        }
        tx.commit();
    }
}

// `counted` is the column that counts rows, which must not be 0.
void rawCount(benchmark::State& state, const char* sql, const char* bound, int countColumn = 0) {
    raw(); // opened before the clock runs, as the program's connection is
    qint64 counted = 0;
    for (auto _ : state) {
        raw().beginRead();
        sqlite3_stmt* stmt = raw()(sql);
        sqlite3_bind_text(stmt, 1, bound, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            counted = sqlite3_column_int64(stmt, countColumn);
            benchmark::DoNotOptimize(rawText(stmt, 0));
        }
        sqlite3_reset(stmt);
        raw().commit();
    }
    requireRawRows(counted, sql);
}

// The busiest building of the register (800 residents), one class of it.
void BM_Count_Residents(benchmark::State& state) {
    countQuery(state, zorv::Query::select(u"select COUNT(*) AS 总数 from StudentInfo"_s)
                          .where(u"栋号"_s, u"7"_s)
                          .where(u"班级"_s, u"计3"_s));
}
BENCHMARK(BM_Count_Residents)->Unit(benchmark::kMicrosecond);

void BM_Count_ResidentsRaw(benchmark::State& state) {
    rawCount(state, "select COUNT(*) AS 总数 from StudentInfo where 栋号=? AND 班级='计3'", "7");
}
BENCHMARK(BM_Count_ResidentsRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_Count_Residents, BM_Count_ResidentsRaw);

// The building of 20,000 rooms.
void BM_Count_EmptyBeds(benchmark::State& state) {
    countQuery(state, zorv::Query::select(u"select sum(空缺人数) AS 总数,count(*) AS 行数 from NumRoom"_s)
                          .where(u"栋号"_s, kRoomBuilding)
                          .where(u"入住性别"_s, u"女"_s));
}
BENCHMARK(BM_Count_EmptyBeds)->Unit(benchmark::kMicrosecond);

void BM_Count_EmptyBedsRaw(benchmark::State& state) {
    rawCount(state, "select sum(空缺人数) AS 总数,count(*) AS 行数 from NumRoom where 栋号=? AND 入住性别='女'", "R1", 1);
}
BENCHMARK(BM_Count_EmptyBedsRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_Count_EmptyBeds, BM_Count_EmptyBedsRaw);

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A million-row list: the 100,000 residents listed ten times over. Peak memory of the
// process (run it alone: --benchmark_filter=Million) and the paints while it fills.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_MillionRowList(benchmark::State& state) {
    auto& db = database();
    const long before = peakKiB();
    zorv::ResultList& list = shownList(kStudentColumns);
    PaintCounter counter;
    list.viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        list.deleteAllItems();
        counter.paints = 0;
        for (int i = 0; i < 10; ++i) {
            zorv::Recordset rs(db.connection(), zorv::Query::table(u"StudentInfo"_s));
            list.appendRows(rs);
        }
        QApplication::processEvents();
    }
    state.counters["rows"] = list.rowCount();
    state.counters["paints"] = counter.paints;
    state.counters["peak_MB_before"] = double(before) / 1024;
    state.counters["peak_MB"] = double(peakKiB()) / 1024;
    list.viewport()->removeEventFilter(&counter);
}
BENCHMARK(BM_MillionRowList)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
