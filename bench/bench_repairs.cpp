// Repair and violation records, 100,000 of each kind in an encrypted register: a
// registration (key test and append in one transaction) and the queries of the record
// forms (by student number, by room or building) filling their list, each beside the same
// statements run through the raw engine API.

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"
#include "bench/RawHandle.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "register/Repairs.h"
#include "ui/ResultList.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each of the three tables gets kRecords rows, one per loop step.
constexpr int kRecords = 100'000;
// 100,000 / 2,000 = 50 public repairs per room.
constexpr int kRooms = 2'000;     // 50 public repairs each
constexpr int kStudents = 20'000; // 5 private repairs and 5 violations each

// "2004" followed by s padded to six digits; for example, s = 42 gives "2004000042".
QString studentNumber(int s) {
    return u"2004%1"_s.arg(s, 6, 10, QLatin1Char('0'));
}
// Rooms 0..1999 fall into buildings "0".."19", with room numbers "100".."199" in each.
QString building(int room) {
    return QString::number(room / 100);
}
QString roomNumber(int room) {
    return QString::number(100 + room % 100);
}
// Day offsets count from 2000-01-01; day 31 is "2000-02-01".
QString date(int day) {
    return QDate(2000, 1, 1).addDays(day).toString(u"yyyy-MM-dd"_s);
}

class RecordsDatabase {
public:
    static QString key() { return u"bench-key"_s; }
    static RecordsDatabase& instance() {
        static RecordsDatabase db;
        return db;
    }
    zorv::SqliteConnection& connection() { return *m_db; }
    QString path() const { return m_path; }

private:
    RecordsDatabase() : m_path(m_dir.filePath(u"records.db"_s)) {
        m_db = zorv::SqliteConnection::create(m_path, key());
        zorv::Transaction tx(*m_db);
        for (int i = 0; i < kRecords; ++i) {
            // Room i % 2000 is repaired on day i / 2000. Each room's 50 repairs therefore fall on
            // days 0..49, and no (building, room, date) appears twice.
            const int room = i % kRooms;
            const int s = i % kStudents;
            m_db->insert(
                u"RepairPub"_s,
                {u"栋号"_s, u"房间号码"_s, u"维修日期"_s, u"维修物品"_s, u"责任人"_s, u"折算金额"_s, u"是否赔偿"_s},
                {building(room), roomNumber(room), date(i / kRooms), u"门"_s, u"张三"_s, 50.0, u"是"_s});
            // Student i % 20000 is dated i / 20000, so each student's five records fall on days
            // 0..4.
            m_db->insert(
                u"RepairPri"_s,
                {u"学号"_s, u"姓名"_s, u"维修日期"_s, u"维修物品"_s, u"年度"_s, u"折算金额"_s, u"是否赔偿"_s},
                {studentNumber(s), u"学生%1"_s.arg(s), date(i / kStudents), u"桌子"_s, u"2004"_s, 30.0, u"否"_s});
            // Ten students share a room (s / 10): students 0..19999 cover rooms 0..1999, and each
            // building holds 1,000 students and 5,000 violations.
            m_db->insert(u"WeiJi"_s,
                         {u"学号"_s, u"姓名"_s, u"日期"_s, u"学院"_s, u"班级"_s, u"栋号"_s, u"房间号"_s, u"床位号"_s,
                          u"违纪原因"_s, u"是否处理"_s, u"处理结果"_s},
                         {studentNumber(s), u"学生%1"_s.arg(s), date(i / kStudents), u"信息学院"_s, u"计0501"_s,
                          building(s / 10), roomNumber(s / 10), u"1"_s, u"晚归"_s, u"否"_s, u"待定"_s});
        }
        tx.commit();
        // The load's log is folded in now, so no measured commit pays for it.
        sqlite3_wal_checkpoint_v2(m_db->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    // m_dir comes before m_path because m_path is initialised from it.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
};

// One application object for the whole program, whichever benchmarks run.
QApplication& app() {
    return benchApp();
}

// A raw handle on the same file, set up as the connection sets up its own.
RawRegister& raw() {
    // Opened on first use; each raw benchmark calls raw() before its loop so the opening is not
    // timed.
    static RawRegister handle(RecordsDatabase::instance().path(), RecordsDatabase::key());
    return handle;
}

// SQLITE_TRANSIENT makes the engine copy the text, which is needed because `utf8` is destroyed
// when this function returns.
void bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// ---- a public repair registration -----------------------------------------------------

zorv::Row newRepair(int n) {
    // Building "新" + n/1000 and room n % 1000. For example, n = 2345 gives building "新2", room
    // "345". Loaded buildings are plain numbers, so these never match a loaded row.
    return {{u"栋号"_s, u"新%1"_s.arg(n / 1000)},
            {u"房间号码"_s, QString::number(n % 1000)},
            {u"维修日期"_s, u"2005-07-03"_s},
            {u"维修物品"_s, u"门"_s},
            {u"责任人"_s, u"张三"_s},
            {u"折算金额"_s, 50.0},
            {u"是否赔偿"_s, u"是"_s}};
}

void BM_RegisterRepair(benchmark::State& state) {
    auto& db = RecordsDatabase::instance().connection();
    const zorv::Refusal duplicate{u"dup"_s};
    // Static: n keeps counting across every call the library makes to this function, so no
    // registration repeats an earlier one.
    static int n = 0;
    for (auto _ : state) {
        const zorv::Row repair = newRepair(n++);
        // A write transaction around each registration, committed each iteration.
        zorv::Transaction tx(db);
        zorv::appendRecord(db, zorv::repairs::Public, repair, duplicate);
        tx.commit();
    }
}
BENCHMARK(BM_RegisterRepair)->Unit(benchmark::kMicrosecond);

void BM_RegisterRepairRaw(benchmark::State& state) {
    raw(); // opened before the clock runs, as the program's connection is
    static int n = 0;
    for (auto _ : state) {
        // Starting at one million keeps these rows apart from BM_RegisterRepair's until that
        // benchmark passes a million registrations.
        const zorv::Row repair = newRepair(1'000'000 + n++);
        // IMMEDIATE takes the write lock before the existence test, so the test and the insert
        // happen in one transaction.
        raw().exec("BEGIN IMMEDIATE");
        sqlite3_stmt* find = raw()("select * from RepairPub where 栋号=? AND 房间号码=? AND 维修日期=?");
        // The first three cells of newRepair's row are building, room and date, the key the lookup
        // matches on.
        for (int i = 0; i < 3; ++i)
            bindText(find, i + 1, repair.cells().at(i).second.toText());
        const bool exists = sqlite3_step(find) == SQLITE_ROW;
        sqlite3_reset(find);
        if (!exists) {
            sqlite3_stmt* add = raw()("insert into RepairPub (栋号, 房间号码, 维修日期, 维修物品, 责任人, 折算金额, "
                                      "是否赔偿) values (?, ?, ?, ?, ?, ?, ?)");
            for (int i = 0; i < 7; ++i) {
                const zorv::Value& v = repair.cells().at(i).second;
                // Only the amount cell holds a double and is bound as one; every other cell is
                // bound as text.
                if (v.isDouble())
                    sqlite3_bind_double(add, i + 1, v.toDouble());
                else
                    bindText(add, i + 1, v.toText());
            }
            if (sqlite3_step(add) != SQLITE_DONE)
                return state.SkipWithError(sqlite3_errmsg(raw().handle()));
            sqlite3_reset(add);
        }
        raw().commit();
    }
}
BENCHMARK(BM_RegisterRepairRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_RegisterRepair, BM_RegisterRepairRaw);

// ---- the record forms' queries ---------------------------------------------------------

struct Lookup {
    const char* table;
    QStringList columns;   // the list's columns
    QStringList condition; // the query's columns
    QStringList (*values)(int i);
};

const QStringList kRepairPub = {u"栋号"_s,   u"房间号码"_s, u"维修日期"_s, u"维修物品"_s,
                                u"责任人"_s, u"折算金额"_s, u"是否赔偿"_s};
const QStringList kRepairPri = {u"学号"_s, u"姓名"_s,     u"维修日期"_s, u"维修物品"_s,
                                u"年度"_s, u"折算金额"_s, u"是否赔偿"_s};
const QStringList kWeiJi = {u"学号"_s,   u"姓名"_s,   u"日期"_s,     u"学院"_s,     u"班级"_s,    u"栋号"_s,
                            u"房间号"_s, u"床位号"_s, u"违纪原因"_s, u"是否处理"_s, u"处理结果"_s};

// Indexed by the benchmark argument 0..3. A room's public repairs give 50 rows, a student's
// private repairs or violations give 5, and a building's violations give 5,000.
const Lookup kLookups[] = {
    {"RepairPub",
     kRepairPub,
     {u"栋号"_s, u"房间号码"_s},
     [](int i) {
         // i % kRooms always names a loaded room, so every lookup finds its 50 rows.
         return QStringList{building(i % kRooms), roomNumber(i % kRooms)};
     }},
    {"RepairPri", kRepairPri, {u"学号"_s}, [](int i) { return QStringList{studentNumber(i % kStudents)}; }},
    {"WeiJi", kWeiJi, {u"学号"_s}, [](int i) { return QStringList{studentNumber(i % kStudents)}; }},
    {"WeiJi", kWeiJi, {u"栋号"_s}, [](int i) { return QStringList{building(i % 20)}; }},
};

// Query, then fill the form's list with every row found.
void BM_Query(benchmark::State& state) {
    app();
    const Lookup& lookup = kLookups[state.range(0)];
    auto& db = RecordsDatabase::instance().connection();
    zorv::ResultList list(nullptr, u"1012"_s);
    std::vector<zorv::ListColumn> columns;
    for (const QString& c : lookup.columns)
        columns.push_back({reinterpret_cast<const char16_t*>(c.utf16())});
    list.setColumns(columns, 85);
    int i = 0;
    for (auto _ : state) {
        list.deleteAllItems();
        // The query is rebuilt each iteration, with one where() for each condition column, bound
        // to this iteration's values.
        zorv::Query query = zorv::Query::table(QString::fromUtf8(lookup.table));
        const QStringList values = lookup.values(i);
        for (int c = 0; c < lookup.condition.size(); ++c)
            query.where(lookup.condition.at(c), values.at(c));
        zorv::Transaction tx(db, zorv::Transaction::Read);
        zorv::Recordset rs(db, query);
        list.appendRows(rs);
        rs.close();
        tx.commit();
        // i grows without wrapping; the value functions take it modulo the rooms or students.
        i += 7919;
    }
    state.counters["rows"] = list.rowCount();
}
// DenseRange(0, 3) runs every entry of kLookups.
BENCHMARK(BM_Query)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same statement, each row's shown columns read as text, no list.
void BM_QueryRaw(benchmark::State& state) {
    const Lookup& lookup = kLookups[state.range(0)];
    QStringList conditions;
    for (const QString& c : lookup.condition)
        conditions.append(c + u"=?"_s);
    // For example, lookup 0 gives "select * from RepairPub where 栋号=? AND 房间号码=?".
    const QByteArray sql =
        (u"select * from "_s + QString::fromUtf8(lookup.table) + u" where "_s + conditions.join(u" AND "_s)).toUtf8();
    raw(); // opened before the clock runs, as the program's connection is
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        raw().beginRead();
        sqlite3_stmt* stmt = raw()(sql.constData());
        const QStringList values = lookup.values(i);
        for (int c = 0; c < values.size(); ++c)
            bindText(stmt, c + 1, values.at(c));
        rows = 0;
        // Sized once for the shown columns and reused for every row.
        QStringList cells(lookup.columns.size());
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < lookup.columns.size(); ++c)
                cells[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            benchmark::DoNotOptimize(cells);
            ++rows;
        }
        sqlite3_reset(stmt);
        raw().commit();
        i += 7919;
    }
    // rows holds the last iteration's count.
    requireRawRows(rows, "BM_QueryRaw");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_QueryRaw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_Query, BM_QueryRaw);

} // namespace
