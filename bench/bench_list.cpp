// Filling a result list with a 100,000-row result, the way a query form does:
// walk the recordset, read each shown column by name, append one row per record.

#include "bench/BenchDatabase.h"

#include "data/Query.h"
#include "data/Recordset.h"
#include "ui/ResultList.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList kColumns = {u"学号"_s,     u"姓名"_s,     u"性别"_s,     u"年制"_s,     u"年度"_s,
                              u"班级"_s,     u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s,
                              u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};

// The same walk without the list, to tell the two costs apart.
void BM_WalkResult(benchmark::State& state) {
    auto& db = BenchDatabase::instance();
    zorv::Recordset rs(db.connection());
    for (auto _ : state) {
        rs.open(zorv::Query::table(u"StudentInfo"_s));
        QStringList cells(kColumns.size());
        for (; !rs.eof(); rs.moveNext()) {
            for (int c = 0; c < kColumns.size(); ++c)
                cells[c] = rs.collect(kColumns.at(c)).toText();
            benchmark::DoNotOptimize(cells);
        }
        rs.close();
    }
}
BENCHMARK(BM_WalkResult)->Unit(benchmark::kMillisecond);

void BM_FillList(benchmark::State& state) {
    benchApp();
    auto& db = BenchDatabase::instance();
    zorv::ResultList list(nullptr, u"1014"_s);
    for (const QString& c : kColumns)
        list.insertColumn(c);
    list.setColumnWidths(75, {{0, 80}});
    list.resize(860, 500);
    list.show();
    zorv::Recordset rs(db.connection());
    for (auto _ : state) {
        list.deleteAllItems();
        rs.open(zorv::Query::table(u"StudentInfo"_s));
        QStringList cells(kColumns.size());
        for (; !rs.eof(); rs.moveNext()) {
            for (int c = 0; c < kColumns.size(); ++c)
                cells[c] = rs.collect(kColumns.at(c)).toText();
            list.appendRow(cells);
        }
        rs.close();
        QApplication::processEvents(); // the first paint of the filled list
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

} // namespace
