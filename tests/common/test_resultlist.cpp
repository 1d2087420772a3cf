/*
 * Tests zorv::ResultList, a read-only row list with centred headers and cells, fixed 20-pixel rows
 * and a single selected row. The tests cover adding columns and rows, padding and cutting row
 * text, ignoring cells out of range, and the itemChanged signal on filling and picking. They also
 * cover a timed fill of 100000 rows, a batch fill from a Recordset, and tooltips on cut-off cells.
 * init builds a fresh list with four headed columns before each test, and cleanup destroys it
 * afterwards. So every test starts from four empty columns and no rows. rowsOf and rowText turn a
 * signal spy and one row into lists for comparison.
 */
#include "suites.h"

#include "data/Recordset.h"
#include "data/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "ui/ResultList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace Qt::StringLiterals;
using zorv::ResultList;

namespace {

// Takes the first argument of each captured emission, the row number, in the order the signals
// came.
QList<int> rowsOf(const QSignalSpy& spy) {
    QList<int> rows;
    for (const QList<QVariant>& arguments : spy)
        rows.append(arguments.at(0).toInt());
    return rows;
}

// Reads every column of one row through itemText, so a missing cell shows up as an empty string.
QStringList rowText(const ResultList& list, int row) {
    QStringList cells;
    for (int column = 0; column < list.columnCount(); ++column)
        cells.append(list.itemText(row, column));
    return cells;
}

} // namespace

class TestResultList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void columns();
    void looksLikeAReportList();
    void rows();
    void itemChanged();
    void largeFill();
    void appendRowsFromRecordset_data();
    void appendRowsFromRecordset();
    void cutCellsShowWholeText_data();
    void cutCellsShowWholeText();

private:
    // The unique_ptr lets cleanup destroy the widget after each test and init build a new one.
    std::unique_ptr<ResultList> m_list;
};

void TestResultList::init() {
    // The second argument becomes the widget's objectName, as the columns test checks.
    m_list = std::make_unique<ResultList>(nullptr, u"1012"_s);
    // The headers keep their inner and leading spaces, and columns checks that they are stored
    // unchanged.
    for (const QString& header : {u"栋  号"_s, u"房间号码"_s, u"  电 话 号 码"_s, u"入住性别"_s})
        m_list->insertColumn(header);
}

void TestResultList::cleanup() {
    m_list.reset();
}

void TestResultList::columns() {
    QCOMPARE(m_list->objectName(), u"1012"_s);
    QCOMPARE(m_list->columnCount(), 4);
    // insertColumn returns the index of the new column: with four columns already present, that
    // index is 4.
    QCOMPARE(m_list->insertColumn(u"电表底数"_s), 4);

    const QAbstractItemModel* model = m_list->model();
    const QStringList headers{u"栋  号"_s, u"房间号码"_s, u"  电 话 号 码"_s, u"入住性别"_s, u"电表底数"_s};
    for (int column = 0; column < headers.size(); ++column) {
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), headers.at(column));
        QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
    }

    // Every column first gets the default 65, then each override is applied in turn. Column 0 is
    // set twice and the last value, 40, wins, which gives {40, 65, 90, 65, 65}.
    m_list->setColumnWidths(65, {{0, 50}, {2, 90}, {0, 40}});
    const QList<int> expected{40, 65, 90, 65, 65};
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(m_list->columnWidth(column), expected.at(column));

    // A column added after rows exist gives them an empty cell and keeps their text.
    m_list->appendRow({u"1"_s, u"108"_s, u"5186688"_s, u"男"_s, u"86"_s});
    m_list->insertColumn(u"备注"_s);
    // The five existing cells keep their text and the new sixth column reads as empty.
    QCOMPARE(rowText(*m_list, 0), (QStringList{u"1"_s, u"108"_s, u"5186688"_s, u"男"_s, u"86"_s, QString()}));
}

void TestResultList::looksLikeAReportList() {
    m_list->appendRow({u"1"_s});
    m_list->appendRow({u"2"_s});
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));

    QVERIFY(m_list->showGrid());
    QCOMPARE(m_list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(m_list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(m_list->verticalHeader()->isHidden());
    // Rows have a fixed height of 20 and sit back to back, so row 1 starts at 1 × 20 = 20.
    QCOMPARE(m_list->rowHeight(0), 20);
    QCOMPARE(m_list->rowHeight(1), 20);
    QCOMPARE(m_list->visualRect(m_list->model()->index(1, 0)).top(), 20);
    const QModelIndex cell = m_list->model()->index(0, 0);
    QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
}

void TestResultList::rows() {
    // appendRow returns the new row's index. With no text, all four cells are empty.
    QCOMPARE(m_list->appendRow(), 0);
    QCOMPARE(rowText(*m_list, 0), QStringList(4, QString()));
    // Short rows are padded, long ones cut to the columns.
    QCOMPARE(m_list->appendRow({u"1"_s, u"108"_s}), 1);
    QCOMPARE(m_list->appendRow({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}), 2);
    QCOMPARE(m_list->rowCount(), 3);
    QCOMPARE(rowText(*m_list, 1), (QStringList{u"1"_s, u"108"_s, QString(), QString()}));
    QCOMPARE(rowText(*m_list, 2), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));

    m_list->setItemText(0, 3, u" 女 "_s);
    QCOMPARE(m_list->itemText(0, 3), u" 女 "_s);
    QCOMPARE(m_list->model()->index(0, 3).data().toString(), u" 女 "_s);
    // Cells outside the list are ignored and read as empty.
    m_list->setItemText(3, 0, u"x"_s);
    m_list->setItemText(0, 4, u"x"_s);
    QCOMPARE(m_list->rowCount(), 3);
    QCOMPARE(m_list->itemText(3, 0), QString());
    QCOMPARE(m_list->itemText(0, -1), QString());

    // Deleting row 1 moves the former row 2 up to index 1, while row 0 keeps the " 女 " set
    // earlier.
    m_list->deleteRow(1);
    QCOMPARE(m_list->rowCount(), 2);
    QCOMPARE(rowText(*m_list, 0), (QStringList{QString(), QString(), QString(), u" 女 "_s}));
    QCOMPARE(rowText(*m_list, 1), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // Row 5 does not exist, so nothing is removed.
    m_list->deleteRow(5);
    QCOMPARE(m_list->rowCount(), 2);

    // deleteAllItems removes the rows but keeps the columns, and row numbering starts again at 0.
    m_list->deleteAllItems();
    QCOMPARE(m_list->rowCount(), 0);
    QCOMPARE(m_list->columnCount(), 4);
    QCOMPARE(m_list->appendRow({u"again"_s}), 0);
}

void TestResultList::itemChanged() {
    m_list->resize(400, 200);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QSignalSpy spy(m_list.get(), &ResultList::itemChanged);

    // Filling: an empty row says nothing, a filled row and a set text say their row.
    m_list->appendRow();
    m_list->appendRow({u"1"_s, u"101"_s});
    m_list->appendRow({u"1"_s, u"102"_s});
    m_list->setItemText(0, 1, u"100"_s);
    m_list->appendRow({u"1"_s, u"103"_s});
    // The empty row 0 emits nothing, rows 1 and 2 emit when filled, setting text on row 0 emits 0,
    // and row 3 emits last.
    QCOMPARE(rowsOf(spy), (QList<int>{1, 2, 0, 3}));
    spy.clear();

    // Picking: a click, the same row again, a key, the program.
    const auto clickRow = [this](int row) {
        const QRect rect = m_list->visualRect(m_list->model()->index(row, 1));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
    clickRow(1);
    QCOMPARE(rowsOf(spy), QList<int>{1});
    // Clicking the row that is already picked emits nothing more, so the spy still holds only 1.
    clickRow(1);
    QCOMPARE(rowsOf(spy), QList<int>{1});
    // The Down key moves the pick from row 1 to row 2.
    QTest::keyClick(m_list.get(), Qt::Key_Down);
    QCOMPARE(rowsOf(spy), (QList<int>{1, 2}));
    // Picking a row in code emits the signal just as user input does.
    m_list->selectRow(0);
    QCOMPARE(rowsOf(spy), (QList<int>{1, 2, 0}));
    spy.clear();

    // Removing rows, even the picked one, picks nothing.
    m_list->deleteRow(0);
    m_list->deleteRow(1);
    m_list->deleteAllItems();
    QCOMPARE(spy.count(), 0);
}

void TestResultList::largeFill() {
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QElapsedTimer clock;
    clock.start();
    constexpr int Rows = 100000;
    for (int row = 0; row < Rows; ++row)
        m_list->appendRow({QString::number(row), u"108"_s, u"5186688"_s, u"男"_s});
    // Letting pending events run puts any queued layout work inside the measured time.
    QCoreApplication::processEvents();
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(m_list->rowCount(), Rows);
    QCOMPARE(m_list->itemText(Rows - 1, 0), QString::number(Rows - 1));
    // The last row still gets the fixed 20-pixel height.
    QCOMPARE(m_list->rowHeight(Rows - 1), 20);
    // Per-row layout work would make this quadratic: minutes instead of about a second.
    QVERIFY2(elapsed < 15000, qPrintable(u"filling took %1 ms"_s.arg(elapsed)));
    // The measured time is logged even when the test passes.
    qInfo("100000 rows in %lld ms", elapsed);
}

// A result longer than one batch, with cells of every length class, listed by column
// name (a column the result lacks stays empty).
void TestResultList::appendRowsFromRecordset_data() {
    // The three row counts are zero, one and 9000. The 9000 case is the one that spans several
    // batches.
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("several batches") << 9000;
}

void TestResultList::appendRowsFromRecordset() {
    QFETCH(int, rows);
    TestDatabase db;
    // Lengths around the store's one-unit limit (0x7FFF) and beyond.
    const QList<QString> longTexts = {QString(), u"是"_s, QString(0x7FFF, u'x'), QString(0x8000, u'床'),
                                      QString(70000, u'y')};
    // Rows 0–4 take the long-text samples and later rows get "r" and their number: i = 7 gives
    // "r7".
    const auto text = [&](int i) { return i < longTexts.size() ? longTexts.at(i) : u"r%1"_s.arg(i); };
    {
        // All inserts share one transaction, which is committed before the list reads the table.
        zorv::Transaction tx(db.connection());
        for (int i = 0; i < rows; ++i)
            db.connection().insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s},
                                   {QString::number(i), text(i), u"否"_s});
        tx.commit();
    }
    ResultList list(nullptr, u"1014"_s);
    // The list names its columns in a different order from the insert, so cells are matched by
    // name. List column 0 takes 房间号码 and list column 1 takes 栋号.
    const zorv::ListColumn columns[] = {{u"房间号码"}, {u"栋号"}, {u"备注"}, {u"是否入住"}};
    list.setColumns(columns, 60);
    // A row added before the fill must stay at index 0, so the rows from the result start at 1.
    list.appendRow(QStringList{u"before"_s});
    // The spy starts after the "before" row, so only the batch fill's emissions are counted.
    QSignalSpy spy(&list, &ResultList::itemChanged);

    zorv::Recordset rs(db.connection(), zorv::Query::table(u"RoomClear"_s));
    // appendRows returns how many rows it added, or -1 when the result held none: 9000 rows give
    // 9000, and 0 rows give -1. The recordset is left at eof.
    QCOMPARE(list.appendRows(rs), rows == 0 ? -1 : rows);
    QVERIFY(rs.eof());
    QCOMPARE(list.rowCount(), rows + 1);
    QList<int> changed;
    for (int row = 1; row <= rows; ++row)
        changed.append(row);
    // Each appended row emits once, in order, so the spy holds 1 through rows.
    QCOMPARE(rowsOf(spy), changed);
    QCOMPARE(rowText(list, 0), (QStringList{u"before"_s, QString(), QString(), QString()}));
    // Indices past the result are skipped: with one row only i = 0 is checked. Result row i sits
    // at list row i + 1 because of the "before" row.
    for (int i : {0, 1, 2, 3, 4, 4095, 4096, rows - 1}) {
        if (i < 0 || i >= rows)
            continue;
        QCOMPARE(rowText(list, i + 1), (QStringList{text(i), QString::number(i), QString(), u"否"_s}));
    }
    // The rows stay editable after a batch fill.
    if (rows > 3) {
        // List row 4 holds result row 3, so its 栋号 is "3". Only its first cell changes, and row 5
        // keeps text(4).
        list.setItemText(4, 0, u"改"_s);
        QCOMPARE(rowText(list, 4), (QStringList{u"改"_s, u"3"_s, QString(), u"否"_s}));
        QCOMPARE(rowText(list, 5), (QStringList{text(4), u"4"_s, QString(), u"否"_s}));
    }
}

// Each row gives the cell to hover, the width set for that cell's column, and whether its text is
// cut so a tooltip is expected.
void TestResultList::cutCellsShowWholeText_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width"); // of the column
    QTest::addColumn<bool>("cut");
    QTest::newRow("phone number in a narrow column") << 0 << 2 << 60 << true;
    QTest::newRow("phone number in a wide column") << 0 << 2 << 200 << false;
    QTest::newRow("short text") << 0 << 1 << 60 << false;
    QTest::newRow("long Chinese text") << 0 << 3 << 75 << true;
    QTest::newRow("long Chinese text, room enough") << 0 << 3 << 400 << false;
    QTest::newRow("empty cell") << 1 << 2 << 60 << false;
    QTest::newRow("below the rows") << 5 << 2 << 60 << false;
}

// The mouse resting on a cell whose text the column cuts short shows the whole text;
// on any other place, nothing.
void TestResultList::cutCellsShowWholeText() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(bool, cut);
    const QStringList cells{u"1"_s, u"108"_s, u"13800000000"_s, u"这是一段很长的中文备注文字"_s};
    m_list->appendRow(cells);
    m_list->appendRow({u"1"_s, u"109"_s});
    // Every other column gets 75, and only the tested column gets the row's width.
    m_list->setColumnWidths(75, {{column, width}});
    m_list->resize(1000, 200);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Any earlier tooltip is hidden first, so a tooltip visible afterwards can only come from the
    // event below.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // The point is the middle of the column and 5 pixels into the row. For row 5 that is y = 5 ×
    // RowHeight + 5, below both rows, so there is no cell there.
    const QPoint at(m_list->columnViewportPosition(column) + width / 2, row * ResultList::RowHeight + 5);
    QHelpEvent help(QEvent::ToolTip, at, m_list->viewport()->mapToGlobal(at));
    // Sending the help event directly runs the tooltip path without waiting for the hover delay.
    QApplication::sendEvent(m_list->viewport(), &help);

    // A cut cell must show its whole text, and every other case must show no tooltip.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), cut ? cells.at(column) : QString());
    QToolTip::hideText();
}

// Runs every slot of the suite through QTest::qExec, passing on the command-line arguments.
int runResultListTests(int argc, char** argv) {
    TestResultList suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_resultlist.moc"
