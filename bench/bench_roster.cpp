// Reading a roster of 5,000 and of 100,000 students (12 columns, as the batch check-in
// takes them): an .xlsx workbook with its texts in the shared string table, and the same
// roster as a UTF-8 CSV file. The process's peak memory so far is reported with each.
// Then a 5,000-row roster loaded (read and previewed) and imported into a register of
// 100,000 residents, against reading it and checking its rows in once through the raw
// engine API.

#include "bench/BenchDatabase.h"
#include "bench/Pairs.h"
#include "bench/RawHandle.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "register/BatchCheckIn.h"
#include "register/Roster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// Generates a header and numbered rows of a 12-column roster, writes them as CSV text or as an
// .xlsx archive of a sheet and a shared string table, and times the library's readers on each
// while reporting the process's peak resident memory. A second register, built once from
// BenchDatabase residents and 1,251 empty rooms of building 新1, is copied afresh before every
// import run while timing is paused. The import pair compares reading, previewing and importing
// through the library with a raw loop that reads the same workbook and checks each row in with
// prepared statements in one transaction.
QList<QByteArrayList> rosterCells(int rows) {
    QList<QByteArrayList> table{{"学号", "姓名", "性别", "年制", "年度", "班级", "所属学院", "联系电话", "栋号",
                                 "房间号码", "床位号码", "住宿费用"}};
    // Row i goes to building 新1, room 100 + i / 4, bed i % 4 + 1, four to a room: row 5 takes room
    // 101, bed 2. Rows whose i is divisible by 3 are 女.
    for (int i = 0; i < rows; ++i)
        table.append({QByteArray::number(2026000 + i), "学生" + QByteArray::number(i), i % 3 ? "男" : "女", "4", "2026",
                      "计算机" + QByteArray::number(i % 7) + "班", "信息学院", "1380000" + QByteArray::number(i), "新1",
                      QByteArray::number(100 + i / 4), QByteArray::number(i % 4 + 1), "880"});
    return table;
}

QByteArray csvBytes(int rows) {
    QByteArray csv;
    for (const QByteArrayList& line : rosterCells(rows))
        csv += line.join(',') + "\r\n";
    return csv;
}

// Digits as numbers, texts in the shared string table, as spreadsheet programs write them.
QByteArray xlsxBytes(int rows) {
    // Maps each distinct text to its position in the shared string table, in order of first use.
    QHash<QByteArray, int> index;
    QByteArray strings;
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )"
                       R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    const QList<QByteArrayList> table = rosterCells(rows);
    for (qsizetype r = 0; r < table.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (qsizetype c = 0; c < table[r].size(); ++c) {
            const QByteArray& v = table[r][c];
            // One letter counted from 'A' names the column, which covers the 12 columns, A to L.
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            bool number = false;
            v.toLongLong(&number);
            // Cells past the header that parse as integers, such as 学号, 年制, 房间号码 and 住宿费用, are
            // written as numbers; the header and every other cell go to the shared table.
            if (number && r > 0) {
                sheet += "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
                continue;
            }
            if (!index.contains(v)) {
                index.insert(v, int(index.size()));
                // Texts are written without escaping; none of the generated cells holds an XML
                // special character.
                strings += "<si><t>" + v + "</t></si>";
            }
            // t="s" marks the value as an index into the shared strings.
            sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(index.value(v)) + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings = R"(<?xml version="1.0" encoding="UTF-8"?><sst )"
              R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
              strings + "</sst>";

    // The archive is written to a temporary file and read back; the directory is removed when dir
    // leaves scope, after the read.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"roster.xlsx"_s);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes] :
         {std::pair{"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings}}) {
        // Each entry is deflated at level 6.
        zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(path);
    // A file that cannot be opened yields empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void reportPeak(benchmark::State& state, const zorv::residence::Roster& roster) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak so far, taken in kilobytes as Linux reports it, so dividing by 1024
    // gives megabytes; a later benchmark's figure is at least the peak of any earlier one.
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    state.counters["rows"] = double(roster.rows.size());
}

void BM_ReadXlsxRoster(benchmark::State& state) {
    // The bytes are made before the loop, so only reading is timed; the last result is kept for
    // the counters.
    const QByteArray bytes = xlsxBytes(int(state.range(0)));
    zorv::residence::Roster roster;
    for (auto _ : state)
        benchmark::DoNotOptimize(roster = zorv::residence::readXlsx(bytes));
    reportPeak(state, roster);
}
BENCHMARK(BM_ReadXlsxRoster)->Arg(5'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ReadCsvRoster(benchmark::State& state) {
    const QByteArray bytes = csvBytes(int(state.range(0)));
    zorv::residence::Roster roster;
    for (auto _ : state)
        benchmark::DoNotOptimize(roster = zorv::residence::parseCsv(zorv::residence::decodeText(bytes)));
    reportPeak(state, roster);
}
BENCHMARK(BM_ReadCsvRoster)->Arg(5'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A register of BenchDatabase::kResidents residents and the empty rooms of building 新1
// the roster moves into (four beds each), made once; each run starts from a fresh copy.
class RosterRegister {
public:
    static RosterRegister& instance() {
        static RosterRegister made;
        return made;
    }
    // A copy of the register as made, its path.
    QString freshCopy() {
        // Each call reuses work.db, so the previous copy's connection must be closed before the
        // next call.
        const QString copy = m_dir.filePath(u"work.db"_s);
        // QFile::copy does not overwrite, and a leftover -wal or -shm file of the last run must
        // not sit beside the fresh copy, so all three are removed first.
        for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
            QFile::remove(copy + suffix);
        if (!QFile::copy(m_path, copy))
            qFatal("cannot copy the register");
        return copy;
    }

private:
    RosterRegister() : m_path(m_dir.filePath(u"roster.db"_s)) {
        // Made under BenchDatabase's key, so every copy opens with that same key.
        auto db = zorv::SqliteConnection::create(m_path, BenchDatabase::key());
        const QStringList columns = {u"学号"_s,     u"姓名"_s,     u"性别"_s,     u"年制"_s,     u"年度"_s,
                                     u"班级"_s,     u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s,
                                     u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};
        zorv::Transaction tx(*db);
        for (int i = 0; i < BenchDatabase::kResidents; ++i) {
            // Eight residents to a room: resident i lives in building room / 100, room room % 100
            // + 100, bed i % 8 + 1.
            const int room = i / 8;
            db->insert(u"StudentInfo"_s, columns,
                       {BenchDatabase::studentNumber(i), u"学生%1"_s.arg(i), u"男"_s, u"4"_s, u"2004"_s,
                        u"计%1"_s.arg(i % 40), u"信息学院"_s, u"5186688"_s, u"2005-09-01"_s,
                        QString::number(room / 100), QString::number(room % 100 + 100), QString::number(i % 8 + 1),
                        880.0});
        }
        // kRosterRows / 4 + 1 = 1,251 empty rooms, numbered 100 to 1,350, four beds each, which
        // covers rooms 100 to 1,349 taken by the 5,000 roster rows.
        for (int r = 0; r < kRosterRows / 4 + 1; ++r)
            db->insert(u"NumRoom"_s,
                       {u"栋号"_s, u"房间号码"_s, u"入住性别"_s, u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s,
                        u"住宿费用"_s},
                       {u"新1"_s, QString::number(100 + r), u"w"_s, 4, 0, 4, 880.0});
        tx.commit();
    }

public:
    static constexpr int kRosterRows = 5'000;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The roster table has no 入住日期 column; this row is passed to checkInRows beside it.
const zorv::Row kCommon{{u"入住日期"_s, u"2026-09-01"_s}};

// Read, preview (the dry run that shows each row's fate), then the import of the rows the
// preview accepted in one transaction: what a clerk's load and 导入 cost together.
void BM_RosterLoadAndImport(benchmark::State& state) {
    const QByteArray bytes = xlsxBytes(RosterRegister::kRosterRows);
    qsizetype accepted = 0;
    double readMs = 0, previewMs = 0, importMs = 0;
    for (auto _ : state) {
        // Opening the fresh copy is left out of the time; closing it at the end of the run is not.
        state.PauseTiming();
        const auto db = zorv::SqliteConnection::open(RosterRegister::instance().freshCopy(), BenchDatabase::key());
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const zorv::residence::Roster roster = zorv::residence::readXlsx(bytes);
        // Reading and turning the roster into rows count together as the read phase.
        const QList<zorv::Row> rows = zorv::residence::checkInRows(roster, kCommon);
        readMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        // The preview runs outside the import's transaction; its result is handed to
        // checkInAccepted.
        const QStringList previewed = zorv::residence::previewCheckIns(*db, rows);
        previewMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        zorv::Transaction tx(*db);
        const QStringList imported = zorv::residence::checkInAccepted(*db, rows, previewed);
        tx.commit();
        importMs += double(clock.nsecsElapsed()) / 1e6;
        // An empty entry marks a row that was checked in; only the last run's count is kept.
        accepted = imported.count(QString());
    }
    state.counters["checked_in"] = double(accepted);
    // kAvgIterations divides each phase's summed milliseconds by the number of iterations.
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["preview_ms"] = benchmark::Counter(previewMs, benchmark::Counter::kAvgIterations);
    state.counters["import_ms"] = benchmark::Counter(importMs, benchmark::Counter::kAvgIterations);
    // Every one of the 5,000 rows must be checked in, or the run is marked as failed.
    if (accepted != RosterRegister::kRosterRows)
        state.SkipWithError("not every row was checked in");
}
BENCHMARK(BM_RosterLoadAndImport)->Unit(benchmark::kMillisecond);

QByteArray utf8(const zorv::Row& row, const QString& column) {
    return row.text(column).toUtf8();
}

// The floor: the same file read, then each row checked in once, raw, in one transaction:
// the student's number free, the room there with a free bed of its own, the bed not
// taken, the counts updated, the resident stored.
void BM_RosterLoadAndImportRaw(benchmark::State& state) {
    const QByteArray bytes = xlsxBytes(RosterRegister::kRosterRows);
    qint64 accepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RawRegister raw(RosterRegister::instance().freshCopy(), BenchDatabase::key());
        state.ResumeTiming();
        const zorv::residence::Roster roster = zorv::residence::readXlsx(bytes);
        const QList<zorv::Row> rows = zorv::residence::checkInRows(roster, kCommon);
        accepted = 0;
        raw.exec("BEGIN IMMEDIATE");
        for (const zorv::Row& row : rows) {
            const QByteArray no = utf8(row, u"学号"_s), building = utf8(row, u"栋号"_s),
                             room = utf8(row, u"房间号码"_s), bed = utf8(row, u"床位号码"_s);
            const auto bindText = [](sqlite3_stmt* s, int at, const QByteArray& text) {
                sqlite3_bind_text(s, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            };
            // A student number already stored rejects the row.
            sqlite3_stmt* s = raw("select * from StudentInfo where 学号=?");
            bindText(s, 1, no);
            if (sqlite3_step(s) == SQLITE_ROW)
                continue;
            s = raw("select * from NumRoom where 栋号=? AND 房间号码=?");
            bindText(s, 1, building);
            bindText(s, 2, room);
            if (sqlite3_step(s) != SQLITE_ROW)
                continue;
            // NumRoom columns 3 to 5 hold capacity, residents and vacancies.
            const qint64 capacity = sqlite3_column_int64(s, 3), residents = sqlite3_column_int64(s, 4),
                         vacancies = sqlite3_column_int64(s, 5);
            // A bed that does not parse becomes 0 and fails the range check; a full room is
            // rejected as well.
            const qint64 bedNo = bed.toLongLong();
            if (residents >= capacity || bedNo < 1 || bedNo > capacity)
                continue;
            s = raw("select * from StudentInfo where 栋号=? AND 房间号码=? AND 床位号码=?");
            bindText(s, 1, building);
            bindText(s, 2, room);
            bindText(s, 3, bed);
            if (sqlite3_step(s) == SQLITE_ROW)
                continue;
            // For an empty room the RoomClear row is only stepped, not read.
            if (residents == 0) {
                s = raw("select * from RoomClear where 栋号=? AND 房间号码=?");
                bindText(s, 1, building);
                bindText(s, 2, room);
                sqlite3_step(s);
            }
            s = raw("update NumRoom set 入住人数=?, 空缺人数=? where 栋号=? AND 房间号码=?");
            sqlite3_bind_int64(s, 1, residents + 1);
            sqlite3_bind_int64(s, 2, vacancies - 1);
            bindText(s, 3, building);
            bindText(s, 4, room);
            // A failed write stops the benchmark with the engine's message.
            if (sqlite3_step(s) != SQLITE_DONE)
                return state.SkipWithError(sqlite3_errmsg(raw.handle()));
            s = raw("insert into StudentInfo (学号, 姓名, 性别, 年制, 年度, 班级, 所属学院, 联系电话, 入住日期, 栋号, "
                    "房间号码, 床位号码, 住宿费用) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
            int at = 0;
            // Values are bound in rosterColumns() order, which must match the insert's column
            // list; only 住宿费用 is bound as a number.
            for (const QString& column : zorv::residence::rosterColumns()) {
                if (column == u"住宿费用"_s)
                    sqlite3_bind_double(s, ++at, row.value(column).toDouble());
                else
                    bindText(s, ++at, utf8(row, column));
            }
            if (sqlite3_step(s) != SQLITE_DONE)
                return state.SkipWithError(sqlite3_errmsg(raw.handle()));
            ++accepted;
        }
        // One commit covers every accepted row.
        raw.commit();
    }
    requireRawRows(accepted, "the roster's check-ins");
    // The count is reset at the start of each run, so this reports the last run's.
    state.counters["checked_in"] = double(accepted);
}
BENCHMARK(BM_RosterLoadAndImportRaw)->Unit(benchmark::kMillisecond);
ZORV_BENCH_PAIR(BM_RosterLoadAndImport, BM_RosterLoadAndImportRaw);

} // namespace
