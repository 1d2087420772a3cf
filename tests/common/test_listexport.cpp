// Copy, export and print of the result lists.
#include "ui/ListActions.h"
#include "ui/ListExport.h"
#include "ui/ListPrinter.h"
#include "ui/PrintPreview.h"
#include "ui/ResultList.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using zorv::ResultList;
namespace listactions = zorv::listactions;
namespace listexport = zorv::listexport;

namespace {

// The first header contains two inner spaces, but the CSV, XLSX and clipboard checks all expect it
// without them, so each output removes that spacing.
const QStringList Headers{u"学  号"_s, u"姓名"_s, u"住宿费用"_s, u"备注"_s};
// Chinese text, ids with and without a leading zero, commas, quotes, line breaks,
// formula-like texts, a negative number and an empty cell.
const QList<QStringList> Rows{
    {u"2004001"_s, u"张三"_s, u"1200"_s, u"这是一段很长的中文备注文字"_s},
    {u"0123"_s, u"李,四"_s, u"850.5"_s, u"他说\"好\""_s},
    {u"2004003"_s, u"王\n五"_s, u"-30"_s, u"=SUM(A1:A2)"_s},
    {u"2004004"_s, u"赵六"_s, u""_s, u"+1 650"_s},
    {u"2004005"_s, u"@钱七"_s, u"0"_s, u"-x"_s},
};

// Runs an external tool such as unzip, pdfinfo or pdftotext and returns its standard output as
// UTF-8. A 30-second timeout or a nonzero exit is only logged, so the caller gets whatever output
// came and its own checks fail.
QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning() << program << args << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// RFC 4180 records.
QList<QStringList> parseCsv(const QString& text) {
    // A record is emitted only at a CR LF outside quotes, so text without a final CR LF loses its
    // last record. A bare LF, like the one in the name with a line break, stays inside its field.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote; for example, the remark with
            // quoted text reads back with both of its quote marks.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

// One cell as readSheet reads it. type becomes "formula" when the cell has an f element, and style
// is the s attribute index, 0 when absent.
struct XlsxCell {
    QString type; // "n" for a number, "s" for a shared string
    QString value;
    int style = 0;
};

// The first sheet's cells by reference ("A1"), shared strings resolved.
QMap<QString, XlsxCell> readSheet(const QString& path) {
    // Shared strings are gathered first and in order, so a cell's "s" value can index them; the
    // text of several t elements in one si is concatenated.
    QStringList shared;
    QXmlStreamReader strings(run(u"unzip"_s, {u"-p"_s, path, u"xl/sharedStrings.xml"_s}));
    QString current;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si")
            current.clear();
        else if (strings.isStartElement() && strings.name() == u"t")
            current += strings.readElementText();
        else if (strings.isEndElement() && strings.name() == u"si")
            shared.append(current);
    }
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader sheet(run(u"unzip"_s, {u"-p"_s, path, u"xl/worksheets/sheet1.xml"_s}));
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        // A c element without a t attribute is taken as a number, and a missing s attribute reads
        // as style 0.
        if (sheet.isStartElement() && sheet.name() == u"c") {
            ref = sheet.attributes().value(u"r"_s).toString();
            const QString type = sheet.attributes().value(u"t"_s).toString();
            cells[ref] = {type.isEmpty() ? u"n"_s : type, {}, sheet.attributes().value(u"s"_s).toInt()};
        } else if (sheet.isStartElement() && sheet.name() == u"f") {
            // Marks formula cells so that a check for type "n" or "s" fails if the export wrote a
            // formula.
            cells[ref].type = u"formula"_s;
        } else if (sheet.isStartElement() && sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            // For shared-string cells the value is an index, and QStringList::value gives an empty
            // string when the index is out of range.
            cells[ref].value = cells[ref].type == u"s" ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

} // namespace

class TestListExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void numbers_data();
    void numbers();
    void sheetNames_data();
    void sheetNames();
    void csvReadsBackWithFormulasNeutralised();
    void xlsxKeepsTextsAndNumbers();
    void copyTakesSelectionOrAll();
    void printPaginatesWithTitleAndHeader();
    void orientationFollowsColumns();
    void cancelledExportWritesNothing();
    void largeListExportsAndPrints();
    void previewPaintsOnlyThePagesShown();
    void previewPdfIsThePrintedList();
    void cancelStopsPrinting();
    void exportSaysSoInTheStatusBar_data();
    void exportSaysSoInTheStatusBar();

private:
    void fill(int rows);

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, which deletes it in cleanup.
    ResultList* m_list = nullptr;
    // Created once for the test object, so every test function writes into the same directory.
    QTemporaryDir m_dir;
    // The path the stubbed chooser returns; an empty path stands for the user cancelling.
    QString m_path;
};

// Each test function gets a fresh window with a form-like title, which later checks expect as the
// sheet name, the print title and part of the preview title.
void TestListExport::init() {
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(u"对迁出人员查询"_s);
    m_list = new ResultList(m_window.get(), u"1014");
    for (const QString& header : Headers)
        m_list->insertColumn(header);
    m_list->setColumnWidths(90);
    (new QVBoxLayout(m_window.get()))->addWidget(m_list);
    for (const QStringList& row : Rows)
        m_list->appendRow(row);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The chooser ignores its arguments and returns m_path as it stands when the export runs, so
    // no file dialog ever opens.
    listactions::setPathChooser([this](QWidget*, const QString&, const QString&, const QString&) { return m_path; });
}

// Both hooks go back to their defaults so that no test inherits another test's path or printer.
void TestListExport::cleanup() {
    listactions::setPathChooser({});
    listactions::setDirectPrinter(nullptr);
    m_window.reset();
}

// Replaces all rows with generated ones; for up to 1000 rows every id is 2004 followed by three
// digits, which the print check counts with a regex.
void TestListExport::fill(int rows) {
    m_list->deleteAllItems();
    for (int i = 0; i < rows; ++i)
        m_list->appendRow(QStringList{QString::number(2004000 + i), u"学生%1"_s.arg(i), u"1200"_s, u"备注"_s});
}

// Cases isPlainNumber must tell apart: a leading zero, trailing dot, 16 digits, exponent, leading
// blank, full-width digits or a bare minus keep a text from counting as a number.
void TestListExport::numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("integer") << u"1200"_s << true;
    QTest::newRow("zero") << u"0"_s << true;
    QTest::newRow("decimal") << u"850.5"_s << true;
    QTest::newRow("negative") << u"-30"_s << true;
    QTest::newRow("leading zero") << u"0123"_s << false;
    QTest::newRow("zero point") << u"0.5"_s << true;
    QTest::newRow("trailing dot") << u"12."_s << false;
    QTest::newRow("sixteen digits") << u"1234567890123456"_s << false;
    QTest::newRow("exponent") << u"1e5"_s << false;
    QTest::newRow("blank") << u" 12"_s << false;
    QTest::newRow("full-width digits") << u"１２"_s << false;
    QTest::newRow("minus alone") << u"-"_s << false;
}

void TestListExport::numbers() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(listexport::isPlainNumber(text), number);
}

void TestListExport::sheetNames_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("chinese") << u"对迁出人员查询"_s << u"对迁出人员查询"_s;
    QTest::newRow("forbidden") << u"a[b]:c*d?e/f\\g"_s << u"abcdefg"_s;
    QTest::newRow("apostrophes") << u"'x'"_s << u"x"_s;
    QTest::newRow("long") << QString(40, u'房') << QString(31, u'房');
    QTest::newRow("empty") << u"?*"_s << u"Sheet1"_s;
}

void TestListExport::sheetNames() {
    QFETCH(QString, caption);
    QFETCH(QString, sheet);
    QCOMPARE(listexport::sheetName(caption), sheet);
}

void TestListExport::csvReadsBackWithFormulasNeutralised() {
    m_path = m_dir.filePath(u"list"_s); // the suffix is added
    listactions::exportCsv(*m_list);
    QFile file(m_path + u".csv"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the three-byte UTF-8 byte order mark, which is skipped before parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(records.size(), Rows.size() + 1);
    QCOMPARE(records.at(0), (QStringList{u"学号"_s, u"姓名"_s, u"住宿费用"_s, u"备注"_s}));
    QList<QStringList> expected = Rows;
    // Texts starting with =, +, @ or - get a leading apostrophe, but the fee -30 stays as it is,
    // so only non-numeric texts are changed.
    expected[2][3] = u"'=SUM(A1:A2)"_s;
    expected[3][3] = u"'+1 650"_s;
    expected[4][1] = u"'@钱七"_s;
    expected[4][3] = u"'-x"_s;
    QCOMPARE(records.mid(1), expected);
}

void TestListExport::xlsxKeepsTextsAndNumbers() {
    // This path already ends in .xlsx, and the file is expected at exactly m_path, so an existing
    // suffix is not doubled.
    m_path = m_dir.filePath(u"list.xlsx"_s);
    listactions::exportXlsx(*m_list);
    QVERIFY(QFile::exists(m_path));
    const QString workbook = run(u"unzip"_s, {u"-p"_s, m_path, u"xl/workbook.xml"_s});
    QVERIFY2(workbook.contains(u"<sheet name=\"对迁出人员查询\""_s), qPrintable(workbook));

    const QMap<QString, XlsxCell> cells = readSheet(m_path);
    const QString columns = u"ABCD"_s;
    for (int row = 0; row < Rows.size(); ++row)
        for (int column = 0; column < Headers.size(); ++column) {
            // Data rows start at row 2 under the header; for example, Rows[1] column 2 is cell C3.
            const QString ref = columns.at(column) + QString::number(row + 2);
            const QString text = Rows.at(row).at(column);
            // The empty fee in Rows[3] must produce no C5 cell at all.
            if (text.isEmpty()) {
                QVERIFY2(!cells.contains(ref), qPrintable(ref));
                continue;
            }
            QVERIFY2(cells.contains(ref), qPrintable(ref));
            // Fees are numbers; student numbers, names and remarks stay text, as typed.
            const bool number = column == 2;
            QCOMPARE(cells[ref].type, number ? u"n"_s : u"s"_s);
            if (number)
                QCOMPARE(cells[ref].value.toDouble(), text.toDouble());
            else
                QCOMPARE(cells[ref].value, text);
        }
    // The header: plain texts, bold (its own style), frozen.
    QCOMPARE(cells[u"A1"_s].value, u"学号"_s);
    // Header cells carry a non-zero style index and data cells style 0; styles.xml must also
    // contain a bold element.
    QVERIFY(cells[u"A1"_s].style > 0);
    QCOMPARE(cells[u"A2"_s].style, 0);
    const QString styles = run(u"unzip"_s, {u"-p"_s, m_path, u"xl/styles.xml"_s});
    QVERIFY(styles.contains(u"<b/>"_s));
    const QString sheet = run(u"unzip"_s, {u"-p"_s, m_path, u"xl/worksheets/sheet1.xml"_s});
    QVERIFY2(sheet.contains(u"ySplit=\"1\""_s) && sheet.contains(u"state=\"frozen\""_s), qPrintable(sheet));
    // The remark column is wide enough for its 13 Chinese characters.
    QRegularExpression width(u"<col min=\"4\" max=\"4\" width=\"([0-9.]+)\""_s);
    const QRegularExpressionMatch match = width.match(sheet);
    QVERIFY2(match.hasMatch(), qPrintable(sheet));
    // A width of at least 26 for 13 characters amounts to two width units per Chinese character.
    QVERIFY(match.captured(1).toDouble() >= 26);
}

void TestListExport::copyTakesSelectionOrAll() {
    const QString header = u"学号\t姓名\t住宿费用\t备注\n"_s;
    // Ctrl+C with nothing selected copies the header and every row, tab-separated and one line
    // each, with a line break inside a cell turned into a space.
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
    QString all = header;
    for (QStringList row : Rows)
        all += row.join(u'\t').replace(u'\n', u' ') + u'\n';
    QCOMPARE(QApplication::clipboard()->text(), all);

    // With row 1 selected, only that row follows the header; it holds no line break, so the
    // expectation needs no replacement.
    m_list->selectRow(1);
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), header + Rows.at(1).join(u'\t') + u'\n');
}

void TestListExport::printPaginatesWithTitleAndHeader() {
    constexpr int RowCount = 150;
    fill(RowCount);
    const QString pdfPath = m_dir.filePath(u"list.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    // With a direct printer set, Ctrl+P in the list prints to this PDF printer, and the test goes
    // on once printing returns.
    listactions::setDirectPrinter(&printer);
    QTest::keyClick(m_list, Qt::Key_P, Qt::ControlModifier);

    const QString info = run(u"pdfinfo"_s, {pdfPath});
    const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    const int pageCount = pages.captured(1).toInt();
    QVERIFY(pageCount > 1);
    const QString date = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    int rowsSeen = 0;
    for (int page = 1; page <= pageCount; ++page) {
        const QString text = run(u"pdftotext"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
                                                  u"-layout"_s, pdfPath, u"-"_s})
                                 .normalized(QString::NormalizationForm_KC); // radicals to ideographs
        // Every page repeats the window title, today's date and the column header.
        QVERIFY2(text.contains(u"对迁出人员查询"_s) && text.contains(date), qPrintable(text));
        QVERIFY2(text.contains(u"学号"_s) && text.contains(u"住宿费用"_s), qPrintable(text));
        // The PDF maps some shared glyphs back to radicals (页 reads as ⻚), so the
        // footer is matched around them.
        const QRegularExpression footer(u"第 %1 \\S,共 %2 \\S"_s.arg(page).arg(pageCount));
        QVERIFY2(text.contains(footer), qPrintable(text.right(200)));
        // Ids are counted page by page, and \b stops 2004 inside longer numbers from counting; a
        // total of 150 means no row was dropped or printed twice.
        rowsSeen += int(text.count(QRegularExpression(u"\\b2004\\d{3}\\b"_s)));
    }
    // Every row printed once.
    QCOMPARE(rowsSeen, RowCount);

    // The cells are printed at the size of the date line above them, not at a screen's.
    const QString boxes = run(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-bbox"_s, pdfPath, u"-"_s});
    // Gives the height of the first word box ending in the given text, from its yMin and yMax in
    // pdftotext's bbox output, or 0 when no box matches.
    const auto height = [&](const QString& word) {
        const QRegularExpressionMatch box =
            QRegularExpression(u"yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">[^<]*%1<"_s.arg(word))
                .match(boxes);
        return box.hasMatch() ? box.captured(2).toDouble() - box.captured(1).toDouble() : 0.0;
    };
    QVERIFY2(height(date) > 0 && height(u"2004001"_s) > 0, qPrintable(boxes.left(2000)));
    // Row text must be within 20% of the date line's height.
    QVERIFY2(std::abs(height(u"2004001"_s) - height(date)) < height(date) * 0.2, qPrintable(boxes.left(2000)));
}

void TestListExport::orientationFollowsColumns() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    zorv::ListTable narrow = listactions::table(*m_list, false);
    // Four columns fit A4 in portrait.
    QCOMPARE(zorv::ListPrinter(narrow, m_list->font()).preferredOrientation(printer), QPageLayout::Portrait);

    // Twelve long headers make the table too wide for portrait, so landscape becomes the preferred
    // orientation.
    for (int i = 0; i < 12; ++i)
        m_list->insertColumn(u"很长的列标题第%1列"_s.arg(i));
    const zorv::ListTable wide = listactions::table(*m_list, false);
    QCOMPARE(zorv::ListPrinter(wide, m_list->font()).preferredOrientation(printer), QPageLayout::Landscape);

    // Printing turns the page.
    const QString pdfPath = m_dir.filePath(u"wide.pdf"_s);
    printer.setOutputFileName(pdfPath);
    listactions::setDirectPrinter(&printer);
    listactions::print(*m_list);
    const QRegularExpressionMatch size =
        QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+)"_s).match(run(u"pdfinfo"_s, {pdfPath}));
    QVERIFY(size.hasMatch());
    // pdfinfo reports the page size as width x height, so a width greater than the height means
    // the page was turned.
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
}

void TestListExport::cancelledExportWritesNothing() {
    fill(5000);
    m_path = m_dir.filePath(u"cancelled.xlsx"_s);
    zorv::ListTable content = listactions::table(*m_list, false);
    bool cancelled = false;
    // The progress callback returns false once 2000 rows are done, which cancels the write;
    // writeXlsx then reports no error, sets cancelled and leaves no file at m_path.
    const QString error = listexport::writeXlsx(
        m_path, content, [](int done) { return done < 2000; }, &cancelled);
    QVERIFY(error.isEmpty());
    QVERIFY(cancelled);
    QVERIFY(!QFile::exists(m_path));
    // csv with the same cancelling callback returns an empty result.
    QVERIFY(listexport::csv(content, [](int done) { return done < 2000; }).isEmpty());
}

// 100,000 rows: every row reaches each file; the times are reported.
void TestListExport::largeListExportsAndPrints() {
    constexpr int RowCount = 100000;
    fill(RowCount);
    QElapsedTimer timer;

    timer.start();
    m_path = m_dir.filePath(u"large.csv"_s);
    listactions::exportCsv(*m_list);
    // restart returns the elapsed milliseconds and starts timing the next export.
    qInfo("csv: %lld ms", timer.restart());
    QFile csv(m_path);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The CR LF count equals the rows plus the header, 100001, so no record was lost.
    QCOMPARE(csv.readAll().count("\r\n"), RowCount + 1);

    m_path = m_dir.filePath(u"large.xlsx"_s);
    listactions::exportXlsx(*m_list);
    qInfo("xlsx: %lld ms", timer.restart());
    const QString sheet = run(u"unzip"_s, {u"-p"_s, m_path, u"xl/worksheets/sheet1.xml"_s});
    // The dimension A1:D100001 covers the header and all 100000 rows.
    QVERIFY(sheet.contains(u"<dimension ref=\"A1:D%1\"/>"_s.arg(RowCount + 1)));

    const QString pdfPath = m_dir.filePath(u"large.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    listactions::setDirectPrinter(&printer);
    listactions::print(*m_list);
    qInfo("pdf: %lld ms", timer.restart());
    const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(run(u"pdfinfo"_s, {pdfPath}));
    QVERIFY(pages.hasMatch());
    // -f with the page count and no -l extracts from the last page to the end, which must hold the
    // last id, 2103999.
    const QString lastPage = run(u"pdftotext"_s, {u"-f"_s, pages.captured(1), pdfPath, u"-"_s});
    QVERIFY2(lastPage.contains(QString::number(2004000 + RowCount - 1)), qPrintable(lastPage));
}

// A long list's preview paints the page shown, and each page only when it is shown.
void TestListExport::previewPaintsOnlyThePagesShown() {
    fill(3000);
    const zorv::ListTable content = listactions::table(*m_list, false);
    const zorv::ListPrinter pages(content, m_list->font());
    QPrinter printer(QPrinter::HighResolution);
    zorv::ListPages source(pages);
    zorv::PrintPreview preview(printer, source);
    // pagePainted carries the page index, and the spy records each paint.
    QSignalSpy painted(&preview, &zorv::PrintPreview::pagePainted);
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Showing the preview paints page 0 once, and the 50 ms wait checks that no other page is
    // painted unasked.
    QTRY_COMPARE(painted.count(), 1);
    QTest::qWait(50);
    QCOMPARE(painted.count(), 1);
    QCOMPARE(painted.at(0).at(0).toInt(), 0);
    // The preview's page count matches the layout's, which comes to more than 20 pages for 3000
    // rows.
    QCOMPARE(preview.pageCount(), pages.layout(printer).pages);
    QVERIFY(preview.pageCount() > 20);

    // Finds an action among the preview's children by its text, or returns null when none matches.
    const auto action = [&](const QString& text) -> QAction* {
        for (QAction* a : preview.findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    QVERIFY(action(u"下一页"_s));
    action(u"下一页"_s)->trigger();
    QTRY_COMPARE(painted.count(), 2);
    QCOMPARE(painted.at(1).at(0).toInt(), 1);
    auto* pageBox = preview.findChild<QSpinBox*>();
    QVERIFY(pageBox);
    // The spin box counts from 1: setting it to pageCount paints index pageCount - 1.
    pageBox->setValue(preview.pageCount());
    QTRY_COMPARE(painted.count(), 3);
    QCOMPARE(painted.at(2).at(0).toInt(), preview.pageCount() - 1);
    // No paging past the end; another zoom paints the same page again.
    action(u"下一页"_s)->trigger();
    QCOMPARE(preview.currentPage(), preview.pageCount() - 1);
    // The zoom action repaints the current page, which is still the last one.
    action(u"适合宽度"_s)->trigger();
    QTRY_COMPARE(painted.count(), 4);
    QCOMPARE(painted.at(3).at(0).toInt(), preview.pageCount() - 1);
}

// 打印到 PDF in the preview writes the pages that printing straight to a file writes.
void TestListExport::previewPdfIsThePrintedList() {
    fill(150);
    const QString direct = m_dir.filePath(u"direct.pdf"_s);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(direct);
        listactions::setDirectPrinter(&printer);
        listactions::print(*m_list);
        listactions::setDirectPrinter(nullptr);
    }
    m_path = m_dir.filePath(u"preview.pdf"_s);
    QString title;
    // Without a direct printer, print opens the preview as a modal dialog and blocks; this zero
    // timer fires inside that dialog's event loop, triggers the PDF action and closes the preview,
    // letting print return.
    QTimer::singleShot(0, m_list, [&] {
        auto* preview = qobject_cast<zorv::PrintPreview*>(QApplication::activeModalWidget());
        QVERIFY(preview);
        // The guard rejects the preview even when a later QVERIFY returns early, so print cannot
        // block the test.
        const auto close = qScopeGuard([preview] { preview->reject(); });
        title = preview->windowTitle();
        auto* pdf = preview->findChild<QAction*>(u"pdfAction"_s);
        QVERIFY(pdf);
        // The PDF action takes its path from the stubbed chooser, so it writes to m_path.
        pdf->trigger();
    });
    listactions::print(*m_list);
    QCOMPARE(title, u"打印预览 - 对迁出人员查询"_s);
    QVERIFY(QFile::exists(m_path));

    const auto pageCount = [](const QString& path) {
        return QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(run(u"pdfinfo"_s, {path})).captured(1);
    };
    const QString pages = pageCount(direct);
    QVERIFY(pages.toInt() > 1);
    QCOMPARE(pageCount(m_path), pages);
    // Compares the first and the last page's text of the two files.
    for (const QString& page : {u"1"_s, pages}) {
        const auto text = [&](const QString& path) {
            return run(u"pdftotext"_s, {u"-f"_s, page, u"-l"_s, page, u"-layout"_s, path, u"-"_s});
        };
        QVERIFY(text(direct).contains(u"2004"_s));
        QCOMPARE(text(m_path), text(direct));
    }
}

// Cancelling stops at the page it was asked on and reports nothing printed.
void TestListExport::cancelStopsPrinting() {
    fill(1000);
    const zorv::ListTable content = listactions::table(*m_list, false);
    const zorv::ListPrinter pages(content, m_list->font());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(u"cancelled.pdf"_s));
    const int perPage = pages.rowsPerPage(printer);
    QList<int> asked;
    // The callback is asked before each page with the number of rows done so far, so it sees 0,
    // perPage, 2*perPage and 3*perPage. Returning false at the fourth call stops printing, and the
    // returned count is 0 even though three pages' rows were done.
    const int printed = pages.print(printer, [&](int done) {
        asked.append(done);
        return done < 3 * perPage;
    });
    QCOMPARE(printed, 0);
    QCOMPARE(asked, (QList<int>{0, perPage, 2 * perPage, 3 * perPage}));
}

void TestListExport::exportSaysSoInTheStatusBar_data() {
    QTest::addColumn<QString>("suffix");
    // "owner": the list's window belongs to a main window (another one stands apart);
    // "apart": the only main window stands apart; "bare": one without a status bar; "none".
    QTest::addColumn<QString>("mainWindow");
    QTest::addColumn<bool>("chosen"); // a path was chosen, else the user cancelled
    // Only "owner" makes the list's window a child of a main window; in the cancelled row m_path
    // stays empty, so no file is written and no new message appears.
    QTest::newRow("csv, form of the main window") << u".csv"_s << u"owner"_s << true;
    QTest::newRow("xlsx, form of the main window") << u".xlsx"_s << u"owner"_s << true;
    QTest::newRow("xlsx, main window apart") << u".xlsx"_s << u"apart"_s << true;
    QTest::newRow("csv, main window without status bar") << u".csv"_s << u"bare"_s << true;
    QTest::newRow("csv, no main window") << u".csv"_s << u"none"_s << true;
    QTest::newRow("csv, cancelled") << u".csv"_s << u"owner"_s << false;
}

void TestListExport::exportSaysSoInTheStatusBar() {
    QFETCH(QString, suffix);
    QFETCH(QString, mainWindow);
    QFETCH(bool, chosen);
    // The message every status bar starts with, so an unchanged bar can be recognised.
    const QString before = u"就绪"_s;
    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<QMainWindow> other;
    if (mainWindow != u"none"_s) {
        main = std::make_unique<QMainWindow>();
        // The bare main window never calls statusBar(), which would create a status bar on first
        // use.
        if (mainWindow != u"bare"_s)
            main->statusBar()->showMessage(before);
        main->show();
    }
    if (mainWindow == u"owner"_s) {
        m_window->setParent(main.get(), Qt::Window); // as the forms are
        // A second main window with the same message must be left untouched, so the message goes
        // to the owning main window and not to just any main window.
        other = std::make_unique<QMainWindow>();
        other->statusBar()->showMessage(before);
        other->show();
    }
    // The list's window is the test's to delete, not the main window's.
    const auto release = qScopeGuard([this] { m_window->setParent(nullptr); });
    m_path = chosen ? m_dir.filePath(u"status"_s + suffix) : QString();

    if (suffix == u".csv"_s)
        listactions::exportCsv(*m_list);
    else
        listactions::exportXlsx(*m_list);

    // With no path chosen, QFile::exists on the empty path is false.
    QCOMPARE(QFile::exists(m_path), chosen);
    if (mainWindow == u"bare"_s)
        QVERIFY(!main->findChild<QStatusBar*>()); // none made for the message
    else if (main)
        QCOMPARE(main->statusBar()->currentMessage(),
                 chosen ? u"已导出 %1 行到 %2"_s.arg(Rows.size()).arg(m_path) : before);
    if (other)
        QCOMPARE(other->statusBar()->currentMessage(), before);
}

// Gives this file its own main function with a QApplication, unlike the form suite, which is
// started through runFormTests.
QTEST_MAIN(TestListExport)
#include "test_listexport.moc"
