/*
 * Implements the result list: a single-selection, read-only table view over a ResultListModel,
 * with fixed-height rows and no row header. m_columns names the record column behind each list
 * column, in order; it drives both appending from rows or recordsets and reading a list row back
 * into a Row. itemChanged is emitted when rows are appended with their cells, when a cell is set
 * and when the selection moves, except while rows are being deleted, which m_deleting marks.
 */
#include "ui/ResultList.h"

#include "data/Recordset.h"
#include "data/Row.h"
#include "ui/ListActions.h"
#include "ui/ResultListModel.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolTip>

namespace zorv {

ResultList::ResultList(QWidget* parent, QStringView id) : QTableView(parent), m_model(new ResultListModel(this)) {
    setObjectName(id.toString());
    setModel(m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list instead of moving between cells.
    setTabKeyNavigation(false);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(0);
    // The minimum is lowered to zero so that no larger minimum overrides RowHeight.
    rows->setDefaultSectionSize(RowHeight);

    QHeaderView* columns = horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignCenter);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    // Header clicks do nothing: columns are neither sorted nor selected.
    columns->setSectionsClickable(false);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultList::onSelectionChanged);
    listactions::install(*this);
}

void ResultList::keyPressEvent(QKeyEvent* event) {
    if (listactions::handleKey(*this, *event))
        return;
    QTableView::keyPressEvent(event);
}

bool ResultList::event(QEvent* event) {
    // Claiming these sequences at ShortcutOverride keeps window shortcuts on the same keys from
    // taking them while the list has focus, so they reach keyPressEvent and
    // listactions::handleKey.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Print) ||
            key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

bool ResultList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    // Measured only for the cell under the mouse: a list of 100,000 rows costs nothing more.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? cutText(index) : QString();
    // No cut text: any shown tooltip is hidden and the event is ignored.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Passing the cell's rect ties the tooltip to that cell, so it goes once the mouse leaves
        // it.
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    }
    return true;
}

QString ResultList::cutText(const QModelIndex& index) const {
    const QString text = itemText(index.row(), index.column());
    // The item delegate keeps this margin on either side of a cell's text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = visualRect(index).width() - 2 * margin;
    // The full text is returned only when it is wider than the room: a 100-pixel text in a
    // 90-pixel cell with a margin of 5 has 80 pixels of room and gets a tooltip.
    return fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

int ResultList::insertColumn(const QString& header) {
    return m_model->appendColumn(header);
}

void ResultList::setColumnWidths(int common, std::initializer_list<std::pair<int, int>> overrides) {
    // The common width comes first, then the overrides by column index.
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnWidth(column, common);
    for (const auto& [column, width] : overrides)
        setColumnWidth(column, width);
}

void ResultList::setColumns(std::span<const ListColumn> columns, int commonWidth) {
    for (const ListColumn& c : columns) {
        const QString column = QString::fromUtf16(c.column);
        // A null header falls back to the column name.
        const int index = insertColumn(c.header ? QString::fromUtf16(c.header) : column);
        setColumnWidth(index, c.width > 0 ? c.width : commonWidth);
        // Names are added only here, one per inserted column; insertColumn alone adds a model
        // column without a name.
        m_columns.append(column);
    }
}

int ResultList::appendRow(const Row& row) {
    QStringList cells;
    cells.reserve(m_columns.size());
    for (const QString& column : std::as_const(m_columns))
        cells.append(row.text(column));
    return appendRow(cells);
}

int ResultList::appendRows(Recordset& rows, CellText cellText) {
    QList<int> positions;
    // Positions are looked up once per fill; a negative position yields an empty cell in every
    // row.
    for (const QString& column : std::as_const(m_columns))
        positions.append(rows.indexOf(column));
    // Rows are staged and shown in batches; a long fill repaints the list as it grows.
    constexpr int BatchRows = 4096;
    constexpr int PaintEveryMs = 150;
    QElapsedTimer sincePaint;
    sincePaint.start();
    int last = -1;
    const auto publish = [&] {
        // publish moves the staged rows into the model and returns the first new row, or a
        // negative value when none were staged.
        const int first = m_model->publish();
        if (first < 0)
            return;
        // last tracks the last published row, so an empty recordset returns -1.
        last = m_model->rowCount() - 1;
        for (int row = first; row <= last; ++row)
            Q_EMIT itemChanged(row);
    };
    for (; !rows.eof(); rows.moveNext()) {
        for (const int position : std::as_const(positions))
            m_model->addCell(position < 0 ? QString()
                             : cellText   ? cellText(rows.value(position))
                                          : rows.value(position).toText());
        m_model->endRow();
        if (m_model->stagedCount() >= BatchRows) {
            publish();
            // A repaint happens at most every 150 ms and only while the list is shown.
            if (sincePaint.elapsed() >= PaintEveryMs && isVisible()) {
                // repaint() paints at once, since the loop does not return to the event loop until
                // the fill ends.
                viewport()->repaint();
                sincePaint.restart();
            }
        }
    }
    // Publishes the rows left over after the last full batch of 4096.
    publish();
    return last;
}

Row ResultList::row(int row) const {
    Row result;
    // Cells are read by list column index, so the list's columns must stay in step with m_columns.
    for (int column = 0; column < m_columns.size(); ++column)
        result.set(m_columns.at(column), itemText(row, column));
    return result;
}

int ResultList::appendRow() {
    // Unlike the version with cells, this appends an empty row and emits no itemChanged.
    return m_model->appendRow();
}

int ResultList::appendRow(const QStringList& cells) {
    const int row = m_model->appendRow(cells);
    Q_EMIT itemChanged(row);
    return row;
}

void ResultList::setItemText(int row, int column, const QString& text) {
    // An out-of-range cell is ignored and no signal is emitted.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    m_model->setText(row, column, text);
    Q_EMIT itemChanged(row);
}

QString ResultList::itemText(int row, int column) const {
    return m_model->text(row, column);
}

void ResultList::deleteRow(int row) {
    // The view may move the selection off a removed row; that is no pick by anyone.
    const QScopedValueRollback guard(m_deleting, true);
    m_model->removeRowAt(row);
}

void ResultList::deleteColumn(int column) {
    m_model->removeColumnAt(column);
    // Keeps m_columns aligned with the model; a column past the named ones is removed from the
    // model only.
    if (column >= 0 && column < m_columns.size())
        m_columns.removeAt(column);
}

void ResultList::deleteAllItems() {
    // The same guard as deleteRow, so clearing the list emits no itemChanged for selection moves.
    const QScopedValueRollback guard(m_deleting, true);
    m_model->clear();
}

int ResultList::rowCount() const {
    return m_model->rowCount();
}

int ResultList::columnCount() const {
    return m_model->columnCount();
}

void ResultList::onSelectionChanged(const QItemSelection& selected) {
    // With single selection, the first range's top is the selected row.
    if (!m_deleting && !selected.isEmpty())
        Q_EMIT itemChanged(selected.first().top());
}

} // namespace zorv
