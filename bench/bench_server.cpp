// The server engine on a register of 100,000 residents in 20,000 rooms: a check-in and
// the full residents' list through the program's layers, each paired with the same
// statements through raw libpq in the same run, and one round trip to price the gap.
// The server is the one named by ZORV_BENCH_PGCONNINFO (or ZORV_TEST_PGCONNINFO).

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"
#include "bench/ServerRegister.h"

#include "data/Recordset.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "register/CheckIn.h"
#include "register/Refusal.h"
#include "ui/ResultList.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

using namespace Qt::StringLiterals;

namespace {

ServerRegister* server(benchmark::State& state) {
    ServerRegister* db = ServerRegister::instance();
    if (!db) {
        static const bool told = [] {
            std::fprintf(stderr, "zorv-bench: the server benchmarks need a PostgreSQL server: set "
                                 "ZORV_BENCH_PGCONNINFO (or run under scripts/with-pg.sh)\n");
            return true;
        }();
        Q_UNUSED(told);
        state.SkipWithError("no server: ZORV_BENCH_PGCONNINFO is not set");
    }
    return db;
}

// Free beds, one per check-in: beds 6, 7 and 8 of every room, room after room, shared by
// the form's and the raw runs. When they run out the register is set back (untimed).
struct Bed {
    QString student;
    QString building;
    QString room;
    QString bed;
};

Bed nextBed(benchmark::State& state, ServerRegister& db) {
    static int next = 0;
    constexpr int kFree = ServerRegister::kRooms * 3;
    if (next == kFree) {
        state.PauseTiming();
        db.reset();
        next = 0;
        state.ResumeTiming();
    }
    const int n = next++;
    const int room = n % ServerRegister::kRooms;
    return {u"2005%1"_s.arg(n, 6, 10, QLatin1Char('0')), ServerRegister::building(room),
            ServerRegister::roomNumber(room), QString::number(6 + n / ServerRegister::kRooms)};
}

// The check-in form's action: its own retrying transaction around zorv::checkIn.
void formCheckIn(benchmark::State& state, ServerRegister& db, const Bed& bed) {
    zorv::PgConnection& conn = db.connection();
    const zorv::Row resident{{u"学号"_s, bed.student},
                             {u"姓名"_s, u"新生"_s},
                             {u"性别"_s, u"男"_s},
                             {u"年制"_s, u"4"_s},
                             {u"年度"_s, u"2005"_s},
                             {u"班级"_s, u"计01"_s},
                             {u"所属学院"_s, u"信息学院"_s},
                             {u"联系电话"_s, u"5186688"_s},
                             {u"入住日期"_s, u"2005-09-01"_s},
                             {u"栋号"_s, bed.building},
                             {u"房间号码"_s, bed.room},
                             {u"床位号码"_s, bed.bed},
                             {u"住宿费用"_s, 880.0}};
    try {
        zorv::runRetrying(conn, [&] {
            zorv::Transaction tx(conn);
            zorv::checkIn(conn, resident);
            tx.commit();
        });
    } catch (const zorv::Refusal& r) {
        static std::string message; // kept for the report
        message = (u"refused: "_s + r.text).toStdString();
        state.SkipWithError(message.c_str());
    }
}

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The statements the action sends, in its order, in one serialisable transaction.
void rawCheckIn(benchmark::State& state, RawPg& raw, const Bed& bed, bool prepared) {
    const QByteArray no = utf8(bed.student), building = utf8(bed.building), room = utf8(bed.room),
                     bedNo = utf8(bed.bed);
    raw.exec("BEGIN ISOLATION LEVEL SERIALIZABLE");
    const PgResult student =
        raw.run(prepared, "student", "select * from StudentInfo where 学号=$1 ORDER BY _zorv_id", {no});
    const PgResult counts = raw.run(
        prepared, "room", "select * from NumRoom where 栋号=$1 AND 房间号码=$2 ORDER BY _zorv_id", {building, room});
    const PgResult taken = raw.run(
        prepared, "bed", "select * from StudentInfo where 栋号=$1 AND 房间号码=$2 AND 床位号码=$3 ORDER BY _zorv_id",
        {building, room, bedNo});
    if (PQntuples(student.get()) != 0 || PQntuples(counts.get()) != 1 || PQntuples(taken.get()) != 0) {
        state.SkipWithError("raw check-in: the bed is not free");
        raw.exec("ROLLBACK");
        return;
    }
    const PGresult* c = counts.get();
    const auto column = [c](const char* name) { return QByteArrayView(PQgetvalue(c, 0, PQfnumber(c, name))); };
    const qint64 residents = column("入住人数").toLongLong();
    const qint64 vacancies = column("空缺人数").toLongLong();
    if (residents >= column("可住人数").toLongLong()) {
        state.SkipWithError("raw check-in: the room is full");
        raw.exec("ROLLBACK");
        return;
    }
    raw.run(prepared, "count", "UPDATE NumRoom SET 入住人数=$1, 空缺人数=$2 WHERE _zorv_id=$3",
            {QByteArray::number(residents + 1), QByteArray::number(vacancies - 1), column("_zorv_id").toByteArray()});
    raw.run(
        prepared, "add",
        "INSERT INTO StudentInfo (学号, 姓名, 性别, 年制, 年度, 班级, 所属学院, 联系电话, 入住日期, 栋号, 房间号码, "
        "床位号码, 住宿费用) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13) RETURNING _zorv_id",
        {no, "新生", "男", "4", "2005", "计01", "信息学院", "5186688", "2005-09-01", building, room, bedNo,
         QByteArray::number(880.0, 'g', 17)});
    raw.exec("COMMIT");
}

void roundTrip(RawPg& raw) {
    benchmark::DoNotOptimize(raw.run("one", "select 1"));
}

void BM_Server_CheckInForm(benchmark::State& state) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    for (auto _ : state)
        formCheckIn(state, *db, nextBed(state, *db));
}
BENCHMARK(BM_Server_CheckInForm)->Unit(benchmark::kMicrosecond);

void BM_Server_CheckInRawPrepared(benchmark::State& state) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    for (auto _ : state)
        rawCheckIn(state, db->raw(), nextBed(state, *db), true);
}
BENCHMARK(BM_Server_CheckInRawPrepared)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_Server_CheckInForm, BM_Server_CheckInRawPrepared);

// Parsed and planned each time (unnamed statements).
void BM_Server_CheckInRawUnprepared(benchmark::State& state) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    for (auto _ : state)
        rawCheckIn(state, db->raw(), nextBed(state, *db), false);
}
BENCHMARK(BM_Server_CheckInRawUnprepared)->Unit(benchmark::kMicrosecond);

void BM_Server_RoundTrip(benchmark::State& state) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    for (auto _ : state)
        roundTrip(db->raw());
}
BENCHMARK(BM_Server_RoundTrip)->Unit(benchmark::kMicrosecond);

// This thread's processor time: what the program itself spends, waiting left out.
std::chrono::nanoseconds threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The check-ins above and a round trip interleaved, so a noisy moment weighs on all of
// them alike. Each side's round trips are counted, not guessed: extra_trips is how many
// more the form sends than the raw prepared statements, and overhead_us what the form
// costs beyond the raw check-in once those extra trips are taken off at the measured
// price of one (overhead_unprep_us: the same against statements parsed each time). The
// *_cpu_us counters are this process's own share of each.
void BM_Server_CheckInOverhead(benchmark::State& state) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    using Clock = std::chrono::steady_clock;
    struct Part {
        Clock::duration wall{};
        std::chrono::nanoseconds cpu{};
        quint64 trips = 0;
    };
    Part form, prepared, unprepared, trip;
    const auto timed = [](Part& part, const auto& trips, const auto& work) {
        const quint64 before = trips();
        const auto wall = Clock::now();
        const auto cpu = threadCpu();
        work();
        part.cpu += threadCpu() - cpu;
        part.wall += Clock::now() - wall;
        part.trips += trips() - before;
    };
    const auto formTrips = [&] { return db->connection().roundTrips(); };
    const auto rawTrips = [&] { return db->raw().roundTrips(); };
    for (auto _ : state) {
        const Bed a = nextBed(state, *db);
        const Bed b = nextBed(state, *db);
        const Bed c = nextBed(state, *db);
        timed(form, formTrips, [&] { formCheckIn(state, *db, a); });
        timed(prepared, rawTrips, [&] { rawCheckIn(state, db->raw(), b, true); });
        timed(unprepared, rawTrips, [&] { rawCheckIn(state, db->raw(), c, false); });
        timed(trip, rawTrips, [&] { roundTrip(db->raw()); });
    }
    const double n = double(state.iterations());
    const auto us = [n](auto d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
    const double tripUs = us(trip.wall) / (double(trip.trips) / n);
    const double formTripsEach = double(form.trips) / n;
    const double rawTripsEach = double(prepared.trips) / n;
    const double unprepTripsEach = double(unprepared.trips) / n;
    state.counters["form_us"] = us(form.wall);
    state.counters["raw_us"] = us(prepared.wall);
    state.counters["unprep_us"] = us(unprepared.wall);
    state.counters["trip_us"] = tripUs;
    state.counters["form_trips"] = formTripsEach;
    state.counters["raw_trips"] = rawTripsEach;
    state.counters["extra_trips"] = formTripsEach - rawTripsEach;
    state.counters["overhead_us"] = us(form.wall) - us(prepared.wall) - (formTripsEach - rawTripsEach) * tripUs;
    state.counters["overhead_unprep_us"] =
        us(form.wall) - us(unprepared.wall) - (formTripsEach - unprepTripsEach) * tripUs;
    state.counters["form_cpu_us"] = us(form.cpu);
    state.counters["raw_cpu_us"] = us(prepared.cpu);
}
BENCHMARK(BM_Server_CheckInOverhead)->Unit(benchmark::kMicrosecond);

constexpr zorv::ListColumn kStudentColumns[] = {
    {u"学号"},     {u"姓名"},     {u"性别"}, {u"年制"},     {u"年度"},     {u"班级"},     {u"所属学院"},
    {u"联系电话"}, {u"入住日期"}, {u"栋号"}, {u"房间号码"}, {u"床位号码"}, {u"住宿费用"},
};

// The student query form's action with no condition filled: statement, reading, filling
// the list and its first paint.
void BM_Server_StudentQuery_AllResidents(benchmark::State& state) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    db->reset();
    benchApp();
    zorv::ResultList list(nullptr, u"1014"_s);
    list.setColumns(kStudentColumns, 75);
    list.resize(860, 500);
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.deleteAllItems();
        {
            zorv::Transaction tx(db->connection(), zorv::Transaction::Read);
            zorv::Recordset rs(db->connection(), zorv::Query::table(u"StudentInfo"_s));
            list.appendRows(rs);
            rs.close();
            tx.commit();
        }
        if (list.rowCount() != ServerRegister::kResidents || list.itemText(0, 0).isEmpty())
            state.SkipWithError("the list does not show every resident");
        QApplication::processEvents();
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_Server_StudentQuery_AllResidents)->Unit(benchmark::kMillisecond);

// The same rows through raw libpq: received only, or received and every shown cell made text.
void rawList(benchmark::State& state, bool texts) {
    ServerRegister* db = server(state);
    if (!db)
        return;
    db->reset();
    int rows = 0;
    for (auto _ : state) {
        // The read transaction the forms run their queries in.
        db->raw().exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        const PgResult r = db->raw().run("all", "select * from StudentInfo ORDER BY _zorv_id");
        db->raw().exec("COMMIT");
        const PGresult* res = r.get();
        rows = PQntuples(res);
        if (!texts)
            continue;
        const int hidden = PQfnumber(res, "_zorv_id");
        const int columns = PQnfields(res);
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                if (c != hidden)
                    benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(res, row, c), PQgetlength(res, row, c)));
    }
    if (rows != ServerRegister::kResidents)
        state.SkipWithError("the raw list does not hold every resident");
    state.counters["rows"] = rows;
}

void BM_Server_StudentQuery_RawFetch(benchmark::State& state) {
    rawList(state, false);
}
BENCHMARK(BM_Server_StudentQuery_RawFetch)->Unit(benchmark::kMillisecond);

void BM_Server_StudentQuery_RawFetchAndTexts(benchmark::State& state) {
    rawList(state, true);
}
BENCHMARK(BM_Server_StudentQuery_RawFetchAndTexts)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_Server_StudentQuery_AllResidents, BM_Server_StudentQuery_RawFetchAndTexts);

} // namespace
