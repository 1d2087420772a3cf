/*
 * Stores a result list's text as one flat list of cells, row after row, and serves it to a Qt
 * table view. A cell lives at row * column count + column, so every edit keeps m_cells.size()
 * equal to m_rows times the number of headers. Adding or removing a column rebuilds the whole
 * list, and adding or removing a row appends or erases one run of cells.
 */
#include "ui/common/ResultListModel.h"

namespace zorv {

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !contains(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_cells.at(offset(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_headers.at(section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ResultListModel::removeColumnAt(int column) {
    const int columns = int(m_headers.size());
    if (column < 0 || column >= columns)
        return;
    beginRemoveColumns({}, column, column);
    QList<QString> cells;
    // The cells are copied without the removed column, keeping row order. This is done inside the
    // begin/end pair, so the view never sees the list half-changed.
    cells.reserve(qsizetype(m_rows) * (columns - 1));
    for (int row = 0; row < m_rows; ++row)
        for (int c = 0; c < columns; ++c)
            if (c != column)
                cells.append(m_cells.at(offset(row, c)));
    m_cells = std::move(cells);
    m_headers.removeAt(column);
    endRemoveColumns();
}

int ResultListModel::appendColumn(const QString& header) {
    const int column = int(m_headers.size());
    beginInsertColumns({}, column, column);
    // With no rows, only the header changes. Otherwise each row is widened by one empty cell: 2
    // rows of 2 cells, [a, b, c, d], become [a, b, "", c, d, ""].
    if (m_rows > 0) {
        QList<QString> cells;
        cells.reserve(qsizetype(m_rows) * (column + 1));
        for (int row = 0; row < m_rows; ++row) {
            cells.append(m_cells.mid(qsizetype(row) * column, column));
            cells.append(QString());
        }
        m_cells = std::move(cells);
    }
    m_headers.append(header);
    endInsertColumns();
    return column;
}

int ResultListModel::appendRow(const QStringList& cells) {
    const int row = m_rows;
    const qsizetype columns = m_headers.size();
    beginInsertRows({}, row, row);
    // Surplus cells are cut off at the column count and missing ones are padded with empty text,
    // so every row takes exactly one slot per column.
    m_cells.append(cells.mid(0, columns));
    for (qsizetype i = cells.size(); i < columns; ++i)
        m_cells.append(QString());
    ++m_rows;
    endInsertRows();
    return row;
}

void ResultListModel::setText(int row, int column, const QString& text) {
    if (!contains(row, column))
        return;
    QString& cell = m_cells[offset(row, column)];
    // An unchanged text sends no dataChanged.
    if (cell == text)
        return;
    cell = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

QString ResultListModel::text(int row, int column) const {
    return contains(row, column) ? m_cells.at(offset(row, column)) : QString();
}

void ResultListModel::removeRowAt(int row) {
    if (row < 0 || row >= m_rows)
        return;
    beginRemoveRows({}, row, row);
    // Removes the row's whole run, one cell per header, which shifts later rows up by one.
    m_cells.remove(offset(row, 0), m_headers.size());
    --m_rows;
    endRemoveRows();
}

void ResultListModel::clear() {
    beginResetModel();
    // The headers are kept, so columns survive a clear.
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

bool ResultListModel::contains(int row, int column) const {
    return row >= 0 && row < m_rows && column >= 0 && column < m_headers.size();
}

} // namespace zorv
