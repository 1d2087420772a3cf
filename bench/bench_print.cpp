// Printing the 13-column list of 100,000 residents: the preview's first page, and the
// whole list to a PDF file, as 打印 and 打印到 PDF run them. No raw floor: these
// figures stand against their own limits (a first page within a second, the file within
// four).

#include "bench/BenchDatabase.h"

#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "ui/ListPrinter.h"
#include "ui/PrintPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList kColumns = {u"学号"_s,     u"姓名"_s,     u"性别"_s,     u"年制"_s,     u"年度"_s,
                              u"班级"_s,     u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s,
                              u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};

// The residents as the list holds them: every cell's text.
const zorv::ListTable& residents() {
    static const QList<QStringList> cells = [] {
        auto& db = BenchDatabase::instance();
        QList<QStringList> rows;
        zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
        zorv::Recordset rs(db.connection(), zorv::Query::table(u"StudentInfo"_s));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (const QString& column : kColumns)
                row.append(rs.collect(column).toText());
            rows.append(row);
        }
        rs.close();
        tx.commit();
        return rows;
    }();
    // All of them, or a page's worth of thousands in a smoke run.
    static const int rows = smokeRun() ? std::min<int>(5'000, int(cells.size())) : int(cells.size());
    static const zorv::ListTable table{u"学生住宿信息"_s, kColumns, {}, rows,
                                       [](int row, int column) { return cells.at(row).at(column); }};
    return table;
}

void BM_PrintPreviewFirstPage(benchmark::State& state) {
    benchApp();
    const zorv::ListTable& table = residents();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        const zorv::ListPrinter list(table, QApplication::font());
        printer.setPageOrientation(list.preferredOrientation(printer));
        zorv::ListPages pages(list);
        zorv::PrintPreview preview(printer, pages);
        int painted = -1;
        QObject::connect(&preview, &zorv::PrintPreview::pagePainted, [&](int page) { painted = page; });
        preview.show();
        while (painted < 0)
            QApplication::processEvents();
        state.counters["pages"] = preview.pageCount();
    }
}
BENCHMARK(BM_PrintPreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_PrintPdf(benchmark::State& state) {
    benchApp();
    const zorv::ListTable& table = residents();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.pdf"_s);
    int pages = 0;
    for (auto _ : state) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        const zorv::ListPrinter printer(table, QApplication::font());
        pdf.setPageOrientation(printer.preferredOrientation(pdf));
        pages = printer.print(pdf);
    }
    if (pages == 0)
        state.SkipWithError("nothing printed");
    state.counters["pages"] = pages;
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
