// Reading a roster of 5,000 and of 100,000 students (12 columns, as the batch check-in
// takes them): an .xlsx workbook with its texts in the shared string table, and the same
// roster as a UTF-8 CSV file. The process's peak memory so far is reported with each.

#include "register/Roster.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

QList<QByteArrayList> rosterCells(int rows) {
    QList<QByteArrayList> table{{"学号", "姓名", "性别", "年制", "年度", "班级", "所属学院", "联系电话", "栋号",
                                 "房间号码", "床位号码", "住宿费用"}};
    for (int i = 0; i < rows; ++i)
        table.append({QByteArray::number(2026000 + i), "学生" + QByteArray::number(i), i % 3 ? "男" : "女", "4", "2026",
                      "计算机" + QByteArray::number(i % 7) + "班", "信息学院", "1380000" + QByteArray::number(i), "1",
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
    QHash<QByteArray, int> index;
    QByteArray strings;
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )"
                       R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    const QList<QByteArrayList> table = rosterCells(rows);
    for (qsizetype r = 0; r < table.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (qsizetype c = 0; c < table[r].size(); ++c) {
            const QByteArray& v = table[r][c];
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            bool number = false;
            v.toLongLong(&number);
            if (number && r > 0) {
                sheet += "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
                continue;
            }
            if (!index.contains(v)) {
                index.insert(v, int(index.size()));
                strings += "<si><t>" + v + "</t></si>";
            }
            sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(index.value(v)) + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings = R"(<?xml version="1.0" encoding="UTF-8"?><sst )"
              R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
              strings + "</sst>";

    QTemporaryDir dir;
    const QString path = dir.filePath(u"roster.xlsx"_s);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes] :
         {std::pair{"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings}}) {
        zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void reportPeak(benchmark::State& state, const zorv::residence::Roster& roster) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    state.counters["rows"] = double(roster.rows.size());
}

void BM_ReadXlsxRoster(benchmark::State& state) {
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

} // namespace
