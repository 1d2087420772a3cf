// Door notices of a building of 1,000 billed rooms (250 A4 pages, to a PDF file): the
// water and electricity form's 打印通知单 as a clerk clicks it, progress dialog included,
// beside the floor it stands on: the same statement through the raw engine API and the
// same fourteen lines a notice painted with plain QPainter text calls, four to a page.

#include "bench/RawHandle.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "forms/fees/CShuiDlg.h"
#include "register/Refusal.h"
#include "register/UtilityNotices.h"
#include "ui/ListActions.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 1,000 rooms at four notices a page give the 250 pages.
constexpr int Rooms = 1'000;
// Every FeeList and ExcessList row is written with this reading date, and both benchmarks select
// on it.
const QDate Day(2025, 3, 7);

// Builds the notices register once, in a temporary directory, and hands out its connection, raw
// handles on the same file, and PDF paths beside it.
class NoticesDatabase {
public:
    static NoticesDatabase& get() {
        // Function-local static: the database is created and loaded on the first get() and then
        // shared by both benchmarks.
        static NoticesDatabase db;
        return db;
    }
    zorv::SqliteConnection& connection() { return *m_db; }
    // Each call opens a new raw handle that the caller must close; BM_NoticesRaw closes its handle
    // with sqlite3_close.
    sqlite3* openRaw() const { return openRawRegister(m_path, u"bench-key"_s); }
    QString pdf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    // m_path is taken from m_dir in the initialiser. This needs m_dir to be declared before
    // m_path, as it is below.
    NoticesDatabase() : m_path(m_dir.filePath(u"notices.db"_s)) {
        m_db = zorv::SqliteConnection::create(m_path, u"bench-key"_s);
        // The whole load runs in one write transaction, committed after the last room.
        zorv::Transaction tx(*m_db);
        // These rates, 2.5 for water and 0.6 for electricity, are the factors the FeeList rows
        // below multiply by.
        m_db->insert(u"FeeStd"_s, {u"水费"_s, u"电费"_s, u"住宿费用"_s, u"用水标准"_s, u"用电标准"_s},
                     {2.5, 0.6, 800.0, 8.0, 50.0});
        const QString date = Day.toString(Qt::ISODate);
        for (int i = 0; i < Rooms; ++i) {
            const QString room = QString::number(1000 + i);
            // Usage cycles through 5..11 tons and 40..69 units. For example, i = 3 gives w = 8 and
            // e = 43: a water fee of 20, an electricity fee of 25.8, and 45.8 in total.
            const double w = 5 + i % 7;
            const double e = 40 + i % 30;
            // All rooms are in building "1", numbered "1000" to "1999", with all four beds taken.
            m_db->insert(u"NumRoom"_s, {u"栋号"_s, u"房间号码"_s, u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s},
                         {u"1"_s, room, 4, 4, 0});
            m_db->insert(u"FeeList"_s,
                         {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"水表底数"_s, u"水表现数"_s, u"水费"_s,
                          u"电表底数"_s, u"电表现数"_s, u"电费"_s, u"费用合计"_s, u"用水总吨数"_s, u"用电总度数"_s},
                         {u"1"_s, room, date, 100.0, 100 + w, w * 2.5, 200.0, 200 + e, e * 0.6, w * 2.5 + e * 0.6, w,
                          e});
            // Only every third room (i = 0, 3, 6, …), 334 of them, gets an excess row. The left
            // join leaves the E columns null for the rest.
            if (i % 3 == 0)
                m_db->insert(u"ExcessList"_s,
                             {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"水超额吨数"_s, u"超额水费"_s,
                              u"电超额度数"_s, u"超额电费"_s, u"费用合计"_s},
                             {u"1"_s, room, date, 1.0, 2.5, 10.0, 6.0, 8.5});
        }
        tx.commit();
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
};

void BM_NoticesPrinted(benchmark::State& state) {
    auto& db = NoticesDatabase::get();
    zorv::CShuiDlg form(db.connection());
    // The child widgets are found by object name: the building field is set to "1" and the date to
    // Day, so the click prints this building's notices.
    form.findChild<QLineEdit*>(u"1000"_s)->setText(u"1"_s);
    form.findChild<QDateEdit*>(u"1021"_s)->setDate(Day);
    auto* print = form.findChild<QPushButton*>(u"1041"_s);
    // A refusal would wait in a box: the notices must be there before the click.
    qsizetype notices = 0;
    // The count is taken in its own read transaction before timing starts; a Refusal ends the
    // benchmark with its text as the error.
    try {
        zorv::Transaction tx(db.connection(), zorv::Transaction::Read);
        notices = zorv::fees::notices(db.connection(), u"1"_s, Day.toString(Qt::ISODate)).size();
    } catch (const zorv::Refusal& refusal) {
        state.SkipWithError(refusal.text.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(db.pdf("notices.pdf"));
        // The form's print goes to this PDF printer. The hook is cleared right after the click
        // because the printer is destroyed at the end of the iteration.
        zorv::listactions::setDirectPrinter(&printer);
        print->click();
        zorv::listactions::setDirectPrinter(nullptr);
    }
    state.counters["notices"] = double(notices);
}
// Iterations(1): the 250-page run is timed exactly once.
BENCHMARK(BM_NoticesPrinted)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NoticesRaw(benchmark::State& state) {
    auto& db = NoticesDatabase::get();
    sqlite3* raw = db.openRaw();
    // The register's own statement, run raw.
    const auto query = u"select F.房间号码, F.水表底数, F.水表现数, F.用水总吨数, F.电表底数, F.电表现数, F.用电总度数, "
                       u"F.水费, F.电费, F.费用合计, N.入住人数, E.水超额吨数, E.电超额度数, E.超额水费, E.超额电费 "
                       u"from FeeList F left join NumRoom N on N.栋号 = F.栋号 AND N.房间号码 = F.房间号码 "
                       u"left join ExcessList E on E.栋号 = F.栋号 AND E.房间号码 = F.房间号码 AND E.抄表日期 = "
                       u"F.抄表日期 where F.栋号=? AND F.抄表日期=? order by F.房间号码"_s.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Prepared once, outside the loop; each iteration resets it and binds it again.
    sqlite3_prepare_v2(raw, query.constData(), int(query.size()), &stmt, nullptr);
    const QByteArray date = Day.toString(Qt::ISODate).toUtf8();
    long long rows = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(db.pdf("raw.pdf"));
        QPainter painter(&printer);
        // The printable area in device pixels at the printer's resolution; the four quarters are
        // cut from it.
        const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
        const qreal line = area.height() / 2 / 18;
        sqlite3_reset(stmt);
        // SQLITE_STATIC is enough here: the literal and `date` both outlive every step of the
        // statement.
        sqlite3_bind_text(stmt, 1, "1", 1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, date.constData(), int(date.size()), SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // A new page is started before rows 4, 8, 12, …, so each page holds rows 4k..4k+3.
            if (rows > 0 && rows % 4 == 0)
                printer.newPage();
            // rows % 2 picks the left or right half, and rows % 4 / 2 picks the top or bottom
            // half. For example, row 6 gives 0 and 1: the bottom-left quarter of page two.
            const QPointF corner((rows % 2) * area.width() / 2, (rows % 4 / 2) * area.height() / 2);
            for (int column = 0; column < 14; ++column)
                painter.drawText(corner + QPointF(line, line * (column + 3)),
                                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))));
            ++rows;
        }
        // Ending the painter finishes the PDF before the printer goes out of scope.
        painter.end();
    }
    // rows holds the count from the last, and only, iteration.
    requireRawRows(rows, "billed rooms");
    state.counters["notices"] = double(rows);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}
BENCHMARK(BM_NoticesRaw)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
