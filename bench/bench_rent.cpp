// Who has not paid: the residents of an encrypted register of 100,000 residents with
// 100,000 settlements (this year's for every second resident, last year's for the
// others), listed for this year (50,000 rows) and for one building, through the
// register's query and beside the same statement run through the raw engine API.

#include "bench/RawHandle.h"
#include "data/Recordset.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "register/Rent.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 100,000 residents at four to a room fill 25,000 rooms, which at 250 a building make the 100
// buildings.
constexpr int Residents = 100'000;
constexpr int PerRoom = 4;
constexpr int RoomsPerBuilding = 250; // 100 buildings
const QString ThisYear = u"2025-2026"_s;
const QString LastYear = u"2024-2025"_s;

// Builds the rent register once, in a temporary directory, and opens raw handles on the same file
// for the raw benchmark.
class RentDatabase {
public:
    static RentDatabase& get() {
        static RentDatabase db;
        return db;
    }
    zorv::SqliteConnection& connection() { return *m_db; }
    sqlite3* openRaw() const { return openRawRegister(m_path, u"bench-key"_s); }

private:
    // m_path is initialised from m_dir, which depends on m_dir being declared first. The whole
    // load is one write transaction.
    RentDatabase() : m_path(m_dir.filePath(u"rent.db"_s)) {
        m_db = zorv::SqliteConnection::create(m_path, u"bench-key"_s);
        zorv::Transaction tx(*m_db);
        const QStringList residentColumns = {u"学号"_s,     u"姓名"_s,     u"栋号"_s,
                                             u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};
        const QStringList rentColumns = {u"学号"_s, u"姓名"_s, u"日期"_s, u"学年"_s, u"房租"_s, u"经办人"_s};
        for (int i = 0; i < Residents; ++i) {
            // Residents fill rooms four at a time. For example, i = 4003 gives room 1000: building
            // 1000/250+1 = 5, room number "100", bed 4, and a fee of 800 + 3·100 = 1100.
            const int room = i / PerRoom;
            // Student numbers run from 20000000 to 20099999, so each one is unique.
            const QString no = QString::number(20'000'000 + i);
            const QString name = u"学生%1"_s.arg(i);
            m_db->insert(u"StudentInfo"_s, residentColumns,
                         {no, name, QString::number(room / RoomsPerBuilding + 1),
                          QString::number(100 + room % RoomsPerBuilding), QString::number(i % PerRoom + 1),
                          800.0 + i % 5 * 100});
            // Even residents have this year's settlement; odd ones have only last year's. That
            // leaves 50,000 residents without one for ThisYear.
            const bool paidThisYear = i % 2 == 0;
            m_db->insert(u"RentList"_s, rentColumns,
                         {no, name, paidThisYear ? u"2025-09-10"_s : u"2024-09-10"_s,
                          paidThisYear ? ThisYear : LastYear, 800.0, u"财务"_s});
        }
        tx.commit();
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
};

// The building of the run's argument; empty (0) for the whole register.
QString buildingOf(const benchmark::State& state) {
    // Argument 7 covers rooms 1500..1749, that is residents 6000..6999, and only the odd half of
    // them lack this year's settlement.
    return state.range(0) == 0 ? QString() : QString::number(state.range(0));
}

void BM_Unpaid(benchmark::State& state) {
    auto& db = RentDatabase::get();
    const QString building = buildingOf(state);
    qint64 rows = 0;
    for (auto _ : state) {
        zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
        double total = 0;
        rows = 0;
        for (zorv::Recordset rs(db.connection(), zorv::rent::outstanding(ThisYear, building)); !rs.eof();
             rs.moveNext(), ++rows) {
            // The first five columns are read as text and the sixth is read as a number and summed
            // into total, the same on both sides.
            for (int column = 0; column < 5; ++column)
                benchmark::DoNotOptimize(rs.value(column).toText());
            total += rs.value(5).toDouble();
        }
        benchmark::DoNotOptimize(total);
        tx.commit();
    }
    state.counters["rows"] = double(rows);
}
// Two runs: Arg(0) for the whole register and Arg(7) for building 7 alone.
BENCHMARK(BM_Unpaid)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_UnpaidRaw(benchmark::State& state) {
    auto& db = RentDatabase::get();
    sqlite3* raw = db.openRaw();
    const QString building = buildingOf(state);
    // The raw side prepares exactly the statement text that outstanding() produces for the same
    // year and building.
    const QByteArray sql = zorv::rent::outstanding(ThisYear, building).statement().sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr);
    const QByteArray year = ThisYear.toUtf8();
    const QByteArray b = building.toUtf8();
    long long rows = 0;
    for (auto _ : state) {
        // An explicit BEGIN and COMMIT around each walk match the read transaction BM_Unpaid
        // opens.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, year.constData(), int(year.size()), SQLITE_TRANSIENT);
        // With no building, only the year is bound.
        if (!building.isEmpty())
            sqlite3_bind_text(stmt, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        double total = 0;
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int column = 0; column < 5; ++column)
                benchmark::DoNotOptimize(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), sqlite3_column_bytes(stmt, column)));
            total += sqlite3_column_double(stmt, 5);
            ++rows;
        }
        benchmark::DoNotOptimize(total);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    // rows holds the last iteration's count.
    requireRawRows(rows, "unpaid residents");
    state.counters["rows"] = double(rows);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}
BENCHMARK(BM_UnpaidRaw)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace
