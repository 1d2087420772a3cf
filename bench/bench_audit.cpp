// The audit trail's cost: a check-in with its audit rows against the same check-in without
// them and against its statements on the raw engine API, on a register of 20,000 rooms
// whose trail holds 1,000,000 rows; and the viewer's filtered query over that trail
// against the same select stepped on a raw handle.

#include "bench/RawHandle.h"
#include "data/AuditLog.h"
#include "data/Recordset.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "register/CheckIn.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Room indices run from 0 to 19,999; building() gives buildings 1 to 200 and roomNumber() gives
// room numbers 100 to 199, so each index names one distinct room.
constexpr int kRooms = 20'000;
// Trail rows take the sequence numbers 1 to 1,000,000. Row i is stamped i minutes after the start
// time used in fill().
constexpr int kTrailRows = 1'000'000;
// Row i names student i % kStudents, padded to six digits after "2004". For example, i = 20,001
// gives "2004000001", and so does i = 1.
constexpr int kStudents = 20'000; // the trail's rows name this many students, round robin

// Room 4321 gives building 4321 / 100 + 1 = 44. roomNumber() below gives 4321 % 100 + 100 = 121.
QString building(int room) {
    return QString::number(room / 100 + 1);
}
QString roomNumber(int room) {
    return QString::number(room % 100 + 100);
}

// Any failure ends the process with the statement text and the engine's message, so a benchmark
// never runs on a half-filled register.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

// A length of -1 makes the engine read the SQL up to its terminating NUL. The return is reached
// only after a successful prepare, because a failure ends the process first.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
    return stmt;
}

// SQLITE_TRANSIENT makes the engine copy the bytes at bind time. This is needed because utf8 is
// destroyed when this function returns, before the statement is stepped.
void bindText(sqlite3_stmt* stmt, int n, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

class Register {
public:
    // The function-local static builds and fills the register once, on first use. Every benchmark
    // in this file then shares that one register.
    static Register& instance() {
        static Register db;
        return db;
    }
    zorv::SqliteConnection& connection() { return *m_db; }
    sqlite3* raw() const { return m_raw; }
    // A resident for the next check-in: a room with a free bed, taken back after each run.
    zorv::Row resident() const {
        // The resident goes to room 4321 (building 44, room 121), bed 1. fill() gives every room 8
        // beds and 0 residents, and every run rolls back, so this bed stays free for each run.
        return {{u"学号"_s, u"2099000001"_s}, {u"姓名"_s, u"新生"_s},      {u"性别"_s, u"男"_s},
                {u"入住日期"_s, u"2026-09-01"_s}, {u"栋号"_s, building(4321)}, {u"房间号码"_s, roomNumber(4321)},
                {u"床位号码"_s, u"1"_s},         {u"住宿费用"_s, 880.0}};
    }

    // Members are destroyed after this body in reverse order, so m_db closes next and m_dir,
    // declared first, removes the temporary directory last.
    ~Register() { sqlite3_close_v2(m_raw); }
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

private:
    // m_dir is declared before m_path, so the directory exists when filePath() is called here. The
    // program's connection creates the file, and then a second raw handle is opened on it with the
    // same key for the bulk fill.
    Register() : m_path(m_dir.filePath(u"audit.db"_s)) {
        m_db = zorv::SqliteConnection::create(m_path, u"bench-key"_s);
        m_raw = openRawRegister(m_path, u"bench-key"_s);
        fill();
    }

    void fill() {
        // All 40,000 room rows and the million trail rows go into one transaction, which keeps the
        // fill to a single commit.
        exec(m_raw, "BEGIN");
        // Every room starts with 8 beds, 0 residents and 8 vacancies. Its flag row starts at '否'.
        sqlite3_stmt* room = prepare(m_raw, "insert into NumRoom values (?, ?, '男', 8, 0, 8, 880.0)");
        sqlite3_stmt* flag = prepare(m_raw, "insert into RoomClear values (?, ?, '否')");
        for (int r = 0; r < kRooms; ++r)
            for (sqlite3_stmt* stmt : {room, flag}) {
                sqlite3_reset(stmt);
                bindText(stmt, 1, building(r));
                bindText(stmt, 2, roomNumber(r));
                sqlite3_step(stmt);
            }
        sqlite3_finalize(room);
        sqlite3_finalize(flag);
        // The trail: a clerk's day after day, one row a minute across two years.
        sqlite3_stmt* trail = prepare(m_raw, "insert into AuditLog (序号, 时间, 用户, 机器, 来源, 操作, 表名, 行键, 学号, "
                                             "房间, 修改前, 修改后, 校验) values (?, ?, ?, 'desk1', '入住登记', '入住', "
                                             "'StudentInfo', ?, ?, ?, '', '{}', 'x')");
        // The start is 2025-01-01 08:00 UTC, so row 1 falls at 08:01. Row 1,000,000 falls about
        // 694 days later.
        const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc());
        for (int i = 1; i <= kTrailRows; ++i) {
            sqlite3_reset(trail);
            const QString student = u"2004%1"_s.arg(i % kStudents, 6, 10, QLatin1Char('0'));
            sqlite3_bind_int64(trail, 1, i);
            bindText(trail, 2, start.addSecs(qint64(i) * 60).toString(Qt::ISODateWithMs));
            // Users rotate through clerk0 to clerk6, so clerk3 owns the rows where i % 7 == 3,
            // about one row in seven.
            bindText(trail, 3, u"clerk%1"_s.arg(i % 7));
            bindText(trail, 4, student);
            bindText(trail, 5, student);
            // For example, i = 4321 stores the room as "44-121".
            bindText(trail, 6, building(i % kRooms) + u'-' + roomNumber(i % kRooms));
            if (sqlite3_step(trail) != SQLITE_DONE)
                qFatal("audit fill: %s", sqlite3_errmsg(m_raw));
        }
        sqlite3_finalize(trail);
        exec(m_raw, "COMMIT");
        // ANALYZE runs after the commit so the query planner has statistics for the filled tables
        // before any benchmark is timed.
        exec(m_raw, "ANALYZE");
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
    sqlite3* m_raw = nullptr;
};

// The check-in through the register's rule, its writes rolled back so every run finds the
// same room; with its audit rows when `audited`.
void checkInOnce(bool audited) {
    Register& r = Register::instance();
    zorv::Connection& db = r.connection();
    const zorv::Row resident = r.resident();
    zorv::Transaction tx(db);
    // The Recording exists only on the audited path. It is declared after tx, so it is destroyed
    // before the transaction object.
    std::optional<zorv::AuditLog::Recording> recording;
    if (audited)
        recording.emplace(db, u"入住登记"_s, u"入  住"_s);
    zorv::checkIn(db, resident);
    // The rollback undoes the check-in's writes, so the next run finds the same free bed and the
    // same counts.
    tx.rollback();
}

void BM_CheckIn_Program(benchmark::State& state) {
    // Building and filling the register happens here, outside the timed loop.
    Register::instance(); // filled before the clock runs
    for (auto _ : state)
        checkInOnce(false);
}
BENCHMARK(BM_CheckIn_Program);

void BM_CheckIn_ProgramAudited(benchmark::State& state) {
    Register::instance();
    for (auto _ : state)
        checkInOnce(true);
}
BENCHMARK(BM_CheckIn_ProgramAudited);

// The floor: the check-in's reads and writes as plain statements on a raw handle.
void BM_CheckIn_Raw(benchmark::State& state) {
    sqlite3* db = Register::instance().raw();
    const QString b = building(4321);
    const QString room = roomNumber(4321);
    // The six statements follow the check-in in order: look up the student number, read the room's
    // counts, read the bed, set the room's flag, bump the counts, and insert the resident.
    sqlite3_stmt* byNumber = prepare(db, "select * from StudentInfo where 学号=?");
    sqlite3_stmt* counts = prepare(db, "select * from NumRoom where 栋号=? AND 房间号码=?");
    sqlite3_stmt* bed = prepare(db, "select * from StudentInfo where 栋号=? AND 房间号码=? AND 床位号码=?");
    sqlite3_stmt* flag = prepare(db, "update RoomClear set 是否入住='是' where 栋号=? AND 房间号码=?");
    sqlite3_stmt* count = prepare(db, "update NumRoom set 入住人数=入住人数+1, 空缺人数=空缺人数-1 where 栋号=? AND "
                                      "房间号码=?");
    sqlite3_stmt* add = prepare(db, "insert into StudentInfo (学号, 姓名, 性别, 入住日期, 栋号, 房间号码, 床位号码, "
                                    "住宿费用) values ('2099000001', '新生', '男', '2026-09-01', ?, ?, '1', 880.0)");
    long long found = 0;
    for (auto _ : state) {
        // BEGIN IMMEDIATE takes the write lock at the start of each pass, and the ROLLBACK below
        // releases it with nothing kept.
        exec(db, "BEGIN IMMEDIATE");
        for (sqlite3_stmt* stmt : {byNumber, counts, bed, flag, count, add}) {
            sqlite3_reset(stmt);
            // Only the number lookup takes the student number. Every other statement takes
            // building and room, and the bed lookup also takes bed "1".
            if (stmt == byNumber) {
                bindText(stmt, 1, u"2099000001"_s);
            } else {
                bindText(stmt, 1, b);
                bindText(stmt, 2, room);
                if (stmt == bed)
                    bindText(stmt, 3, u"1"_s);
            }
            // Each pass expects one row, from the room's counts. The number is new and bed 1 is
            // free, so neither of those lookups returns a row, and the updates and insert end
            // without rows.
            if (sqlite3_step(stmt) == SQLITE_ROW)
                ++found;
        }
        // Every statement is reset before ROLLBACK, so no statement is still in the middle of a
        // step when the transaction ends.
        for (sqlite3_stmt* stmt : {byNumber, counts, bed, flag, count, add})
            sqlite3_reset(stmt);
        exec(db, "ROLLBACK");
    }
    requireRawRows(found, "the check-in's room");
    for (sqlite3_stmt* stmt : {byNumber, counts, bed, flag, count, add})
        sqlite3_finalize(stmt);
}
BENCHMARK(BM_CheckIn_Raw);

// The viewer's query: one account's rows of one month, newest first, every row walked.
zorv::AuditLog::Filter monthOfOneClerk() {
    zorv::AuditLog::Filter filter;
    filter.from = QDate(2025, 6, 1);
    filter.to = QDate(2025, 6, 30);
    filter.user = u"clerk3"_s;
    return filter;
}

void BM_AuditQuery_Program(benchmark::State& state) {
    zorv::Connection& db = Register::instance().connection();
    long long rows = 0;
    for (auto _ : state) {
        // A read transaction wraps each walk, matching how the viewer reads.
        zorv::Transaction tx(db, zorv::Transaction::Read);
        for (zorv::Recordset rs(db, zorv::AuditLog::select(monthOfOneClerk())); !rs.eof(); rs.moveNext()) {
            // Every column of every row is fetched, so the timing includes converting each value
            // and not only stepping.
            for (int i = 0; i < rs.columns().size(); ++i)
                benchmark::DoNotOptimize(rs.value(i));
            ++rows;
        }
        tx.commit();
    }
    // kAvgIterations divides the total by the number of iterations, so the counter reports rows
    // per query.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AuditQuery_Program)->Unit(benchmark::kMillisecond);

void BM_AuditQuery_Raw(benchmark::State& state) {
    sqlite3* db = Register::instance().raw();
    // The raw side takes the program's own SQL and parameters for the same filter, so both sides
    // run an identical statement. It is prepared once, outside the loop.
    const zorv::Statement s = zorv::AuditLog::select(monthOfOneClerk()).statement();
    sqlite3_stmt* stmt = prepare(db, s.sql.toUtf8().constData());
    long long rows = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        for (int i = 0; i < s.params.size(); ++i)
            bindText(stmt, i + 1, s.params.at(i).toText());
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // sqlite3_column_text converts each column to text, which mirrors the program side
            // reading every value.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
    }
    requireRawRows(rows, "the audit rows of a month");
    sqlite3_finalize(stmt);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AuditQuery_Raw)->Unit(benchmark::kMillisecond);

} // namespace
