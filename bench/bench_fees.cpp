// Utility billing and utility statistics on an encrypted register of 20,000 rooms with
// 50 bills each (1,000,000 bills, an excess row for every third): one billing through
// the form's rules, and a room's statistics over a year; each beside the same
// statements run through the raw engine API. The statistics also run on a register of
// 1,000 rooms, to show their time does not grow with the other rooms' history.

#include "bench/Pairs.h"
#include "bench/RawHandle.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "register/Billing.h"
#include "register/UsageTotals.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QHash>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Bills fall monthly from 2002-01-10, so n = 0 to 49 covers 2002-01-10 through 2006-02-10.
constexpr int BillsPerRoom = 50;
const QDate FirstReading(2002, 1, 10);

// This building has no +1, so 20,000 rooms give buildings 0 to 199. Room 150, for example, becomes
// building "1", room "150".
QString building(int room) {
    return QString::number(room / 100);
}
QString roomNo(int room) {
    return QString::number(room % 100 + 100);
}

class FeesDatabase {
public:
    // One database is built per room count and cached in a static map. The 1,000-room and
    // 20,000-room registers are separate files, each built on first request and shared by every
    // benchmark that asks for that count.
    static FeesDatabase& withRooms(int rooms) {
        static std::map<int, std::unique_ptr<FeesDatabase>> made;
        auto& db = made[rooms];
        if (!db)
            db.reset(new FeesDatabase(rooms));
        return *db;
    }
    zorv::SqliteConnection& connection() { return *m_db; }
    int rooms() const { return m_rooms; }

    // A raw handle on the same file, keyed as the program keys it.
    QString path() const { return m_path; }

private:
    // m_dir is declared before m_path, so the temporary directory exists before filePath() is
    // used.
    explicit FeesDatabase(int rooms) : m_path(m_dir.filePath(u"fees.db"_s)), m_rooms(rooms) {
        m_db = zorv::SqliteConnection::create(m_path, u"bench-key"_s);
        // The whole fill, 50 bills per room plus the excess rows and meter bases, commits as one
        // transaction.
        zorv::Transaction tx(*m_db);
        // The single price row holds 2.5 and 0.6, the factors each bill below applies to water and
        // power use, plus 8.0 and 50.0.
        m_db->insert(u"FeeStd"_s, {u"水费"_s, u"电费"_s, u"住宿费用"_s, u"用水标准"_s, u"用电标准"_s},
                     {2.5, 0.6, 800.0, 8.0, 50.0});
        const QStringList feeColumns = {u"栋号"_s,     u"房间号码"_s, u"抄表日期"_s,   u"水表底数"_s,
                                        u"水表现数"_s, u"水费"_s,     u"电表底数"_s,   u"电表现数"_s,
                                        u"电费"_s,     u"费用合计"_s, u"用水总吨数"_s, u"用电总度数"_s};
        const QStringList excessColumns = {u"栋号"_s,     u"房间号码"_s,   u"抄表日期"_s, u"水超额吨数"_s,
                                           u"超额水费"_s, u"电超额度数"_s, u"超额电费"_s, u"费用合计"_s};
        for (int room = 0; room < rooms; ++room) {
            const QString b = building(room);
            const QString r = roomNo(room);
            double water = 0;
            double power = 0;
            for (int n = 0; n < BillsPerRoom; ++n) {
                const QString date = FirstReading.addMonths(n).toString(u"yyyy-MM-dd"_s);
                // Water use runs from 5 to 11 and power use from 40 to 69. For room 3 at n = 0: w
                // = 5 + 3 = 8 and e = 40 + 9 = 49, giving fees of 20.0 and 29.4 and a total of
                // 49.4.
                const double w = 5 + (room + n) % 7;
                const double e = 40 + (room * 3 + n) % 30;
                m_db->insert(
                    u"FeeList"_s, feeColumns,
                    {b, r, date, water, water + w, w * 2.5, power, power + e, e * 0.6, w * 2.5 + e * 0.6, w, e});
                // n = 0, 3, ..., 48 gives 17 excess rows per room, or 340,000 for 20,000 rooms,
                // all with the same fixed amounts.
                if (n % 3 == 0)
                    m_db->insert(u"ExcessList"_s, excessColumns, {b, r, date, 1.0, 2.5, 10.0, 6.0, 8.5});
                water += w;
                power += e;
            }
            // The room's meter bases end at the last bill's readings. For room 3, water ends at
            // the sum of its 50 water uses.
            m_db->insert(u"SetRoom"_s, {u"栋号"_s, u"房间号码"_s, u"水表底数"_s, u"电表底数"_s}, {b, r, water, power});
        }
        tx.commit();
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_rooms;
    std::unique_ptr<zorv::SqliteConnection> m_db;
};

// Readings only grow, so every billing is above the room's bases; bills are counted
// across repetitions, so no room is billed twice on one date.
double g_reading = 1'000'000;
// 7919 shares no factor with 20,000, so room = i × 7919 mod 20,000 visits every room once per
// 20,000 bills. For example, i = 3 gives room 3,757. The date moves on a day only after each full
// cycle.
int g_billed = 0;
int g_billedRaw = 0;

// ---- one billing -------------------------------------------------------------------

void BM_Billing(benchmark::State& state) {
    auto& db = FeesDatabase::withRooms(20'000);
    // The reference keeps counting across the library's repeated calls of this function, so a
    // later call never reuses a room and date pair.
    int& i = g_billed;
    for (auto _ : state) {
        const int room = (i * 7919) % db.rooms();
        g_reading += 20;
        const zorv::fees::Reading reading{building(room), roomNo(room),
                                          QDate(2030, 1, 1).addDays(i / db.rooms()).toString(u"yyyy-MM-dd"_s),
                                          g_reading, g_reading};
        zorv::Transaction tx(db.connection());
        // The bill commits, so the register grows with every iteration. The program's bills use
        // dates from 2030 and the raw bills use dates from 2040, so the two never meet.
        benchmark::DoNotOptimize(zorv::fees::bill(db.connection(), reading));
        tx.commit();
        ++i;
    }
}
BENCHMARK(BM_Billing)->Unit(benchmark::kMicrosecond);

void bindText(sqlite3_stmt* stmt, int at, const QByteArray& text) {
    sqlite3_bind_text(stmt, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void BM_BillingRaw(benchmark::State& state) {
    auto& db = FeesDatabase::withRooms(20'000);
    // This is a second handle on the program's file, opened with the same key.
    RawRegister raw(db.path(), u"bench-key"_s);
    int& i = g_billedRaw;
    for (auto _ : state) {
        const int room = (i * 7919) % db.rooms();
        g_reading += 20;
        const QByteArray b = building(room).toUtf8();
        const QByteArray r = roomNo(room).toUtf8();
        const QByteArray date = QDate(2040, 1, 1).addDays(i / db.rooms()).toString(u"yyyy-MM-dd"_s).toUtf8();
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* s = raw("select * from SetRoom where 栋号=? AND 房间号码=?");
        bindText(s, 1, b);
        bindText(s, 2, r);
        sqlite3_step(s);
        // The water and power bases are taken by their positions in SetRoom's select * row.
        const double wb = sqlite3_column_double(s, 5);
        const double eb = sqlite3_column_double(s, 6);
        s = raw("select * from FeeList where 栋号=? AND 房间号码=? AND 抄表日期=?");
        bindText(s, 1, b);
        bindText(s, 2, r);
        bindText(s, 3, date);
        // The step looks for an existing bill on this date. Only the lookup's cost matters, so its
        // result is just kept alive.
        benchmark::DoNotOptimize(sqlite3_step(s));
        s = raw("select * from FeeStd");
        sqlite3_step(s);
        const double pw = sqlite3_column_double(s, 0), pe = sqlite3_column_double(s, 1);
        const double qw = sqlite3_column_double(s, 3), qe = sqlite3_column_double(s, 4);
        // Use is the new reading minus the room's base. On a room's first bill this is about
        // 1,000,000 minus the filled total. After that it is 20 times the number of bills made in
        // between.
        const double w = g_reading - wb, e = g_reading - eb;
        s = raw("insert into FeeList (栋号, 房间号码, 抄表日期, 水表底数, 水表现数, 水费, 电表底数, 电表现数, 电费, "
                "费用合计, 用水总吨数, 用电总度数) values (?,?,?,?,?,?,?,?,?,?,?,?)");
        bindText(s, 1, b);
        bindText(s, 2, r);
        bindText(s, 3, date);
        // The nine values fill positions 4 to 12 in the insert's column order: water base,
        // reading, fee, power base, reading, fee, total, water use, power use.
        const double fee[] = {wb, g_reading, w * pw, eb, g_reading, e * pe, w * pw + e * pe, w, e};
        for (int k = 0; k < 9; ++k)
            sqlite3_bind_double(s, 4 + k, fee[k]);
        // Only this insert is checked. On failure, the error is reported and the loop stops
        // without committing.
        if (sqlite3_step(s) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(raw.handle()));
            break;
        }
        // The room's bases move up to the new reading, so its next bill measures use from here.
        s = raw("update SetRoom set 水表底数=?, 电表底数=? where 栋号=? AND 房间号码=?");
        sqlite3_bind_double(s, 1, g_reading);
        sqlite3_bind_double(s, 2, g_reading);
        bindText(s, 3, b);
        bindText(s, 4, r);
        sqlite3_step(s);
        s = raw("select * from ExcessList where 栋号=? AND 房间号码=? AND 抄表日期=?");
        bindText(s, 1, b);
        bindText(s, 2, r);
        bindText(s, 3, date);
        benchmark::DoNotOptimize(sqlite3_step(s));
        s = raw(
            "insert into ExcessList (栋号, 房间号码, 抄表日期, 水超额吨数, 超额水费, 电超额度数, 超额电费, 费用合计) "
            "values (?,?,?,?,?,?,?,?)");
        bindText(s, 1, b);
        bindText(s, 2, r);
        bindText(s, 3, date);
        // Excess is use minus the allowance, charged at the same price. For example, w = 20 with
        // an allowance of 8 gives 12 tonnes, or 30.0 at 2.5.
        const double excess[] = {w - qw, (w - qw) * pw, e - qe, (e - qe) * pe, (w - qw) * pw + (e - qe) * pe};
        for (int k = 0; k < 5; ++k)
            sqlite3_bind_double(s, 4 + k, excess[k]);
        sqlite3_step(s);
        raw.commit();
        ++i;
    }
}
BENCHMARK(BM_BillingRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_Billing, BM_BillingRaw);

// ---- a room's statistics over a year ---------------------------------------------------

void BM_UsageOfAYear(benchmark::State& state) {
    auto& db = FeesDatabase::withRooms(int(state.range(0)));
    // i is local, so each call of this benchmark restarts at room 0.
    int i = 0;
    for (auto _ : state) {
        const int room = (i++ * 7919) % db.rooms();
        zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
        // With bills on the 10th of each month, 2003 holds bills n = 12 to 23, so there are 12
        // bills. Excess rows fall at n = 12, 15, 18 and 21, so there are 4 of them.
        benchmark::DoNotOptimize(zorv::fees::usage(db.connection(), building(room), roomNo(room), u"2003-01-01"_s,
                                                   u"2003-12-31"_s, zorv::fees::Utility::Water));
        tx.commit();
    }
}
BENCHMARK(BM_UsageOfAYear)->Arg(1'000)->Arg(20'000)->Unit(benchmark::kMicrosecond);

// The same statement raw: the room's rows of both tables, each date judged by its
// positions as the program judges it.
void BM_UsageOfAYearRaw(benchmark::State& state) {
    auto& db = FeesDatabase::withRooms(int(state.range(0)));
    RawRegister raw(db.path(), u"bench-key"_s);
    // The year's bounds are parsed once, outside the timed loop.
    const zorv::DateText::Parts first = zorv::DateText::parts(u"2003-01-01"_s);
    const zorv::DateText::Parts last = zorv::DateText::parts(u"2003-12-31"_s);
    int i = 0;
    for (auto _ : state) {
        const int room = (i++ * 7919) % db.rooms();
        const QByteArray b = building(room).toUtf8();
        const QByteArray r = roomNo(room).toUtf8();
        raw.beginRead();
        // The room's rows from both tables come back for every date, 50 bills and 17 excess rows.
        // The date test happens in the loop body, not in SQL.
        sqlite3_stmt* s = raw("select U.表, U.抄表日期, U.量 from (select 0 AS 表, 栋号, 房间号码, 抄表日期, 用水总吨数 AS 量 "
                              "from FeeList UNION ALL select 1 AS 表, 栋号, 房间号码, 抄表日期, 水超额吨数 AS 量 "
                              "from ExcessList) U where U.栋号=? AND U.房间号码=?");
        bindText(s, 1, b);
        bindText(s, 2, r);
        double sums[2] = {0, 0};
        int bills = 0;
        QHash<QString, double> excessOn;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int table = sqlite3_column_int(s, 0);
            // bills counts every FeeList row of the room before the date test, 50 per room.
            bills += table == 0;
            const QString date = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                                   sqlite3_column_bytes(s, 1));
            // The test drops each row whose date parts fall outside 2003, keeping 12 bills and 4
            // excess rows.
            if (!zorv::fees::inRange(first, last, zorv::DateText::parts(date)))
                continue;
            sums[table] += sqlite3_column_double(s, 2);
            if (table == 1)
                excessOn.insert(date, sqlite3_column_double(s, 2));
        }
        raw.commit();
        requireRawRows(bills, "a room's bills");
        benchmark::DoNotOptimize(sums[0] + sums[1] + excessOn.size());
    }
}
BENCHMARK(BM_UsageOfAYearRaw)->Arg(1'000)->Arg(20'000)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_UsageOfAYear, BM_UsageOfAYearRaw);

// The least an answer can cost: one statement, the room's bills of the year with their
// excess, summed as they are read (it leaves out the bills whose date text is no
// well-formed date, which the program must judge too).
void BM_UsageOfAYearOneStatement(benchmark::State& state) {
    auto& db = FeesDatabase::withRooms(int(state.range(0)));
    RawRegister raw(db.path(), u"bench-key"_s);
    int i = 0;
    for (auto _ : state) {
        const int room = (i++ * 7919) % db.rooms();
        const QByteArray b = building(room).toUtf8();
        const QByteArray r = roomNo(room).toUtf8();
        raw.beginRead();
        // With the left join, bills without excess get a NULL excess, which sqlite3_column_double
        // reads as 0.0. The yyyy-MM-dd text compares in date order.
        sqlite3_stmt* s = raw("select F.抄表日期, F.用水总吨数, E.水超额吨数 from FeeList F left join ExcessList E on "
                              "E.栋号=F.栋号 AND E.房间号码=F.房间号码 AND E.抄表日期=F.抄表日期 "
                              "where F.栋号=? AND F.房间号码=? AND F.抄表日期>=? AND F.抄表日期<=?");
        bindText(s, 1, b);
        bindText(s, 2, r);
        bindText(s, 3, "2003-01-01");
        bindText(s, 4, "2003-12-31");
        double use = 0;
        double excess = 0;
        int bills = 0;
        // bills counts only the year's bills, 12 for any room.
        for (; sqlite3_step(s) == SQLITE_ROW; ++bills) {
            use += sqlite3_column_double(s, 1);
            excess += sqlite3_column_double(s, 2);
        }
        raw.commit();
        requireRawRows(bills, "a room's year in one statement");
        benchmark::DoNotOptimize(use + excess);
    }
}
BENCHMARK(BM_UsageOfAYearOneStatement)->Arg(1'000)->Arg(20'000)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_UsageOfAYear, BM_UsageOfAYearOneStatement);

} // namespace
