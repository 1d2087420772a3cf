// A transfer and a check-out on a register of 100,000 residents in 20,000 rooms with
// 1,000,000 bills (and as many excess charges): through the forms' actions, and the same
// statements through the raw engine API, in the same transactions.

#include "bench/Pairs.h"
#include "bench/RawHandle.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "register/CheckOut.h"
#include "register/Transfer.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Builds one shared register on first use, filling it through a raw handle, then times two pairs
// of jobs: a resident moved to a spare bed and back, and residents checked out one by one. Each
// pair runs once through the form's functions over a SqliteConnection and once as hand-written
// statements on a Raw handle opened on the same file. The move helper gives the form's runs bed 6
// and the raw runs bed 7 of a room, so the two never aim at the same bed. The check-out runs split
// the residents in halves, so neither pair removes the other's students.
constexpr int kRooms = 20'000;
constexpr int kPerRoom = 5; // of 8 beds
// 20,000 rooms times 5 gives 100,000 residents, filling beds 1 to 5 and leaving beds 6 to 8 spare
// for the transfers.
constexpr int kResidents = kRooms * kPerRoom;
// One bill and one excess charge per month per room: 20,000 * 50 = 1,000,000 of each.
constexpr int kBillsPerRoom = 50;

// Rooms 0 to 99 are in building "1", rooms 100 to 199 in "2", and so on, so the 20,000 rooms span
// buildings "1" to "200".
QString building(int room) {
    return QString::number(room / 100 + 1);
}
// The room's place within its building, offset by 100: room 0 is "100" and room 257 is "157".
QString roomNumber(int room) {
    return QString::number(room % 100 + 100);
}
QString studentNumber(int i) {
    // Zero-pads the index to six digits after "2004": resident 42 is "2004000042".
    return u"2004%1"_s.arg(i, 6, 10, QLatin1Char('0'));
}
QString studentName(int i) {
    return u"学生%1"_s.arg(i);
}
// Resident i lives in room i / kPerRoom, bed i % kPerRoom + 1.
int roomOf(int i) {
    return i / kPerRoom;
}
// A date text that no earlier call returned.
QString freshDate() {
    // Counts days from 1900-01-01 across every caller in the process, so no date reaches the
    // seeded 1899-01-01 exchanges and each transfer's number and date pair is new.
    static int day = 0;
    return QDate(1900, 1, 1).addDays(day++).toString(u"yyyy-MM-dd"_s);
}

// Prepared statements on a raw handle, kept for the whole run.
class Raw {
public:
    explicit Raw(const QString& path) : m_register(path, u"bench-key"_s) {}

    void exec(const char* sql) { m_register.exec(sql); }

    // Binds the values, steps once; the statement stays on its first row until reset by the next run.
    template <class... V> sqlite3_stmt* run(const char* sql, const V&... values) {
        // Takes the statement for this text from the handle and records it, so commit resets it.
        sqlite3_stmt* stmt = m_register(sql);
        m_used.insert(stmt);
        int n = 0;
        (bind(stmt, ++n, values), ...);
        m_last = sqlite3_step(stmt);
        // Any other result, such as a constraint failure, stops the process with the statement's
        // text and the engine's message.
        if (m_last != SQLITE_ROW && m_last != SQLITE_DONE)
            qFatal("%s: %s", sql, sqlite3_errmsg(handle()));
        return stmt;
    }
    bool hasRow() const { return m_last == SQLITE_ROW; }
    // Ends every statement's read, as a closed recordset does, before the commit.
    void commit() {
        // m_used holds each statement once however often it ran, so each is reset once.
        for (sqlite3_stmt* stmt : m_used)
            sqlite3_reset(stmt);
        m_used.clear();
        exec("COMMIT");
    }
    // Every column of the current row, as a select * reader would take them.
    static void readRow(sqlite3_stmt* stmt) {
        // sqlite3_column_text converts every column to text, the work a reader of every field
        // pays; DoNotOptimize keeps the calls from being dropped.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    }
    static QString text(sqlite3_stmt* stmt, int column) {
        // Copies the text into a QString because the engine's pointer lasts only until the
        // statement steps or resets again.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    }

    sqlite3* handle() const { return m_register.handle(); }

private:
    static void bind(sqlite3_stmt* stmt, int n, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, needed since utf8 is destroyed when
        // bind returns.
        sqlite3_bind_text(stmt, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // Integer values must be passed as qint64: a plain int converts equally well to qint64 and to
    // double, so the call would be ambiguous.
    static void bind(sqlite3_stmt* stmt, int n, qint64 value) { sqlite3_bind_int64(stmt, n, value); }
    static void bind(sqlite3_stmt* stmt, int n, double value) { sqlite3_bind_double(stmt, n, value); }

    RawRegister m_register;
    std::set<sqlite3_stmt*> m_used; // stepped since the last commit
    // Result of the latest step; it starts as SQLITE_DONE so hasRow is false before any run.
    int m_last = SQLITE_DONE;
};

class Register {
public:
    // Built on the first call, which each benchmark makes before its timed loop, so the fill is
    // never timed.
    static Register& instance() {
        static Register db;
        return db;
    }
    zorv::SqliteConnection& connection() { return *m_db; }
    Raw& raw() { return *m_raw; }

private:
    // m_dir is declared before m_path, so the temporary directory exists when the path is built
    // from it; reordering these members would break that.
    Register() : m_path(m_dir.filePath(u"residence.db"_s)) {
        m_db = zorv::SqliteConnection::create(m_path, u"bench-key"_s);
        // The connection and the raw handle open the same file with the same key, so each sees
        // what the other has committed.
        m_raw = std::make_unique<Raw>(m_path);
        fill(*m_raw);
    }

    static void fill(Raw& raw) {
        // One transaction holds every insert of the fill.
        raw.exec("BEGIN");
        for (int r = 0; r < kRooms; ++r) {
            // NumRoom columns read later by index: 4 holds the residents (5) and 5 the vacancies
            // (3) of the room's 8 beds.
            raw.run("insert into NumRoom values (?, ?, '男', 8, ?, ?, 880.0)", building(r), roomNumber(r),
                    qint64{kPerRoom}, qint64{8 - kPerRoom});
            // Every room is flagged '是', so a room emptied by a raw check-out has its bills
            // cleared.
            raw.run("insert into RoomClear values (?, ?, '是')", building(r), roomNumber(r));
            raw.run("insert into RepairPub (栋号, 房间号码, 维修日期, 维修物品) values (?, ?, '2005-01-02', '门')",
                    building(r), roomNumber(r));
            for (int b = 0; b < kBillsPerRoom; ++b) {
                // Monthly dates from 2000-01-28; a room's bill and its excess charge share each
                // date.
                const QString date = QDate(2000, 1, 28).addMonths(b).toString(u"yyyy-MM-dd"_s);
                raw.run("insert into FeeList values (?, ?, ?, 1, 2, 3.0, 4, 5, 6.0, 9.0, 1, 1)", building(r),
                        roomNumber(r), date);
                raw.run("insert into ExcessList values (?, ?, ?, 1, 2.0, 3, 4.0, 6.0)", building(r), roomNumber(r),
                        date);
            }
        }
        for (int i = 0; i < kResidents; ++i) {
            const int r = roomOf(i);
            // Column order the raw benchmarks read by index: 1 name, 2 to 6 the student's details,
            // 8 check-in date, 9 building, 10 room, 11 bed, 12 fee.
            raw.run("insert into StudentInfo values (?, ?, '男', '4', '2004', '计01', '信息学院', '5186688', "
                    "'2004-09-01', ?, ?, ?, 880.0)",
                    studentNumber(i), studentName(i), building(r), roomNumber(r), QString::number(i % kPerRoom + 1));
            // Every tenth resident, 10,000 in all, also gets a private repair, an exchange and a
            // WeiJi row, which the raw check-out deletes.
            if (i % 10 == 0) {
                raw.run("insert into RepairPri (学号, 姓名, 维修日期) values (?, ?, '2005-03-01')", studentNumber(i),
                        studentName(i));
                raw.run("insert into ExchangeRoom (学号, 姓名, 调换日期) values (?, ?, '1899-01-01')", studentNumber(i),
                        studentName(i));
                raw.run("insert into WeiJi (学号, 姓名, 日期) values (?, ?, '2005-04-01')", studentNumber(i),
                        studentName(i));
            }
        }
        raw.commit();
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
    std::unique_ptr<Raw> m_raw;
};

// Moves of one resident per room, out to a spare bed of the next room and back again:
// `firstBed` 1 for the form's runs, 2 for the raw runs, so both leave the register as
// they found it after each pair of moves. Returns student, building, room and bed.
struct Move {
    int student;
    QString building;
    QString room;
    QString bed;
};
// Calls pair up: n = 2k sends the resident in bed firstBed of room k to bed 5 + firstBed of room k
// + 1, and n = 2k + 1 brings them back. With firstBed 1, calls 0 and 1 move student 0 to building
// "1" room "101" bed "6", then back to room "100" bed "1"; room 19,999 moves to room 0. An odd
// number of calls leaves the last resident in the spare bed.
Move nextMove(int& counter, int firstBed) {
    const int n = counter++;
    const int home = (n / 2) % kRooms;
    const int student = home * kPerRoom + firstBed - 1;
    if (n % 2 == 0) {
        const int away = (home + 1) % kRooms;
        return {student, building(away), roomNumber(away), QString::number(5 + firstBed)};
    }
    return {student, building(home), roomNumber(home), QString::number(firstBed)};
}

void BM_TransferForm(benchmark::State& state) {
    zorv::SqliteConnection& db = Register::instance().connection();
    static int counter = 0;
    for (auto _ : state) {
        const Move move = nextMove(counter, 1);
        // Each move runs and commits in its own transaction.
        zorv::Transaction tx(db);
        // The row names the student, a fresh exchange date and the destination only, not the room
        // the student leaves.
        zorv::transfer(db, {{u"学号"_s, studentNumber(move.student)},
                            {u"姓名"_s, studentName(move.student)},
                            {u"调换日期"_s, freshDate()},
                            {u"现栋号"_s, move.building},
                            {u"现房间号"_s, move.room},
                            {u"现床位号"_s, move.bed}});
        tx.commit();
    }
}
BENCHMARK(BM_TransferForm)->Unit(benchmark::kMicrosecond);

void BM_TransferRaw(benchmark::State& state) {
    Raw& raw = Register::instance().raw();
    static int counter = 0;
    for (auto _ : state) {
        const Move move = nextMove(counter, 2);
        const QString no = studentNumber(move.student);
        const QString date = freshDate();
        // BEGIN IMMEDIATE takes the write lock before the first read, so every read and write
        // below runs under it.
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* student = raw.run("select * from StudentInfo where 学号=?", no);
        Raw::readRow(student);
        // Copied out while the statement sits on the student's row; the later update of this
        // student does not reach these copies.
        const QString name = Raw::text(student, 1);
        const QString oldBuilding = Raw::text(student, 9);
        const QString oldRoom = Raw::text(student, 10);
        const QString oldBed = Raw::text(student, 11);
        const QString gender = Raw::text(student, 2), length = Raw::text(student, 3), year = Raw::text(student, 4),
                      klass = Raw::text(student, 5), college = Raw::text(student, 6);
        sqlite3_stmt* target = raw.run("select * from NumRoom where 栋号=? AND 房间号码=?", move.building, move.room);
        // Destination counts, read before its update: for example 5 residents and 3 vacancies
        // become 6 and 2.
        const qint64 residents = sqlite3_column_int64(target, 4);
        const qint64 vacancies = sqlite3_column_int64(target, 5);
        // These two lookups are stepped for their cost only; neither result is read.
        raw.run("select * from ExchangeRoom where 学号=? AND 调换日期=?", no, date);
        raw.run("select * from StudentInfo where 栋号=? AND 房间号码=? AND 床位号码=?", move.building, move.room,
                move.bed);
        raw.run("update NumRoom set 入住人数=?, 空缺人数=? where 栋号=? AND 房间号码=?", residents + 1, vacancies - 1,
                move.building, move.room);
        // The exchange record keeps the student's details, the date, the old place from the read
        // row and the new one.
        raw.run("insert into ExchangeRoom values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", no, name, gender, length,
                year, klass, college, date, oldBuilding, oldRoom, oldBed, move.building, move.room, move.bed);
        raw.run("update StudentInfo set 栋号=?, 房间号码=?, 床位号码=?, 入住日期=? where 学号=?", move.building,
                move.room, move.bed, date, no);
        // The room left behind is read after the student's row has moved; its counts come from
        // NumRoom alone and fall and rise by one.
        sqlite3_stmt* left = raw.run("select * from NumRoom where 栋号=? AND 房间号码=?", oldBuilding, oldRoom);
        const qint64 leftResidents = sqlite3_column_int64(left, 4);
        const qint64 leftVacancies = sqlite3_column_int64(left, 5);
        raw.run("update NumRoom set 入住人数=?, 空缺人数=? where 栋号=? AND 房间号码=?", leftResidents - 1,
                leftVacancies + 1, oldBuilding, oldRoom);
        // Resets every statement stepped above, then commits.
        raw.commit();
    }
}
BENCHMARK(BM_TransferRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_TransferForm, BM_TransferRaw);

// Check-outs with a kept record, resident after resident, so every fifth empties its
// room and clears its 50 bills, 50 excess charges and repair. The form's runs take
// the first half of the rooms, the raw runs the second.
void BM_CheckOutForm(benchmark::State& state) {
    zorv::SqliteConnection& db = Register::instance().connection();
    static int next = 0;
    for (auto _ : state) {
        // Indexes 0 to 49,999 are the residents of rooms 0 to 9,999; index 4, the fifth of room 0,
        // empties that room.
        const int i = next++ % (kResidents / 2);
        const zorv::Row leaving{{u"学号"_s, studentNumber(i)},
                                {u"姓名"_s, studentName(i)},
                                {u"迁出日期"_s, u"2006-07-01"_s},
                                {u"迁出原因"_s, u"毕业"_s}};
        {
            // The look-up is committed on its own before the check-out's transaction begins, so
            // the two are timed as separate transactions.
            zorv::Transaction look(db);
            benchmark::DoNotOptimize(zorv::checkout::look(db, leaving));
            look.commit();
        }
        zorv::Transaction tx(db);
        zorv::checkout::checkOut(db, leaving, true);
        tx.commit();
    }
}
BENCHMARK(BM_CheckOutForm)->Unit(benchmark::kMicrosecond);

void BM_CheckOutRaw(benchmark::State& state) {
    Raw& raw = Register::instance().raw();
    static int next = 0;
    for (auto _ : state) {
        // Indexes 50,000 to 99,999, the residents of rooms 10,000 to 19,999, apart from the form's
        // half.
        const int i = kResidents / 2 + next++ % (kResidents / 2);
        const QString no = studentNumber(i);
        const QString name = studentName(i);
        // First transaction: the look-up, whose rows are stepped but read only for the building
        // and room.
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* student = raw.run("select * from StudentInfo where 学号=? AND 姓名=?", no, name);
        const QString building = Raw::text(student, 9);
        const QString room = Raw::text(student, 10);
        benchmark::DoNotOptimize(raw.run("select * from RepairPri where 学号=? AND 姓名=?", no, name));
        benchmark::DoNotOptimize(raw.run("select * from RepairPub where 栋号=? AND 房间号码=?", building, room));
        benchmark::DoNotOptimize(raw.run("select * from StudentQian where 学号=? AND 姓名=?", no, name));
        raw.commit();

        raw.exec("BEGIN IMMEDIATE");
        // The student is read again because the previous commit reset the earlier statement.
        student = raw.run("select * from StudentInfo where 学号=? AND 姓名=?", no, name);
        Raw::readRow(student);
        QList<QString> cells;
        // Columns 0 to 11 go over as text; the fee in column 12 is taken as a double so
        // StudentQian keeps it as a number.
        for (int c = 0; c < 12; ++c)
            cells.append(Raw::text(student, c));
        const double fee = sqlite3_column_double(student, 12);
        raw.run("select * from StudentQian where 学号=? AND 姓名=?", no, name);
        // The cells were copied before this delete; the insert below rebuilds the row from them,
        // plus the check-out date and reason.
        raw.run("delete from StudentInfo where 学号=? AND 姓名=?", no, name);
        raw.run("insert into StudentQian values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", cells[0], cells[1],
                cells[2], cells[3], cells[4], cells[5], cells[6], cells[7], cells[8], cells[9], cells[10], cells[11],
                fee, u"2006-07-01"_s, u"毕业"_s);
        raw.run("delete from RepairPri where 学号=? AND 姓名=?", no, name);
        // Exchanges and WeiJi rows are matched by number alone, while RepairPri also matches the
        // name.
        raw.run("delete from ExchangeRoom where 学号=?", no);
        raw.run("delete from WeiJi where 学号=?", no);
        sqlite3_stmt* counts = raw.run("select * from NumRoom where 栋号=? AND 房间号码=?", cells[9], cells[10]);
        // Counts after this departure: the fifth resident of a room turns 1 and 7 into 0 and 8.
        const qint64 residents = sqlite3_column_int64(counts, 4) - 1;
        const qint64 vacancies = sqlite3_column_int64(counts, 5) + 1;
        raw.run("update NumRoom set 入住人数=?, 空缺人数=? where 栋号=? AND 房间号码=?", residents, vacancies, cells[9],
                cells[10]);
        // Only an emptied room is examined; its 50 bills, 50 excess charges and public repair go
        // only if its RoomClear flag in column 2 reads '是'.
        if (residents == 0) {
            sqlite3_stmt* flag = raw.run("select * from RoomClear where 栋号=? AND 房间号码=?", cells[9], cells[10]);
            if (Raw::text(flag, 2) == u"是"_s) {
                raw.run("delete from FeeList where 栋号=? AND 房间号码=?", cells[9], cells[10]);
                raw.run("delete from ExcessList where 栋号=? AND 房间号码=?", cells[9], cells[10]);
                raw.run("delete from RepairPub where 栋号=? AND 房间号码=?", cells[9], cells[10]);
            }
        }
        raw.commit();
    }
}
BENCHMARK(BM_CheckOutRaw)->Unit(benchmark::kMicrosecond);
ZORV_BENCH_PAIR(BM_CheckOutForm, BM_CheckOutRaw);

} // namespace
