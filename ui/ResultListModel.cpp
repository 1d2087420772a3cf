/*
 * Keeps a result list's text as packed UTF-16 runs and serves it to a Qt table view. A row is
 * built cell by cell in m_building through addCell and endRow. storeBuilt then copies it into the
 * last block, or into a new one, and m_rows records the row by block index and offset. publish()
 * tells the view about every row past m_shown in one insertion. Reads walk a run from its cell
 * count through each length field to the wanted cell, and each direct edit calls flushStaged
 * first, so a half-built or staged row is stored and shown before the edit's indices are checked.
 */
#include "ui/ResultListModel.h"

#include <algorithm>
#include <cstring>

namespace zorv {

namespace {

// A row's run is never split across blocks, so a block is usually not filled to the end.
constexpr qsizetype BlockUnits = qsizetype(1) << 16; // 128 KiB a block
constexpr char16_t LongFlag = 0x8000;

// A cell's length: one unit below 0x8000, else two.
void putLength(std::vector<char16_t>& out, qsizetype length) {
    // Lengths below 0x8000 fit in one unit with the top bit clear. Longer ones set that bit and
    // split the length into high and low 16 bits: 0x12345 is stored as 0x8001 and then 0x2345.
    if (length < LongFlag) {
        out.push_back(char16_t(length));
    } else {
        out.push_back(char16_t(LongFlag | (length >> 16)));
        out.push_back(char16_t(length & 0xFFFF));
    }
}

// Reads a length written by putLength and moves `at` past its one or two units. Tracing 0x8001
// followed by 0x2345 gives (1 << 16) | 0x2345 = 0x12345.
qsizetype readLength(const char16_t*& at) {
    const char16_t first = *at++;
    if (!(first & LongFlag))
        return first;
    return (qsizetype(first & ~LongFlag) << 16) | *at++;
}

} // namespace

ResultListModel::~ResultListModel() = default;

int ResultListModel::rowCount(const QModelIndex& parent) const {
    // Only rows published to the view are counted, and staged rows stay hidden until publish()
    // runs.
    return parent.isValid() ? 0 : m_shown;
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !contains(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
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
    // Stores and shows any staged rows first, so the rebuild below copies them too and m_shown
    // equals m_rows.size().
    flushStaged();
    // Rare (a header rebuilt over a short list): every row is stored again without the cell.
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(m_shown));
    for (int row = 0; row < m_shown; ++row) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            if (c != column)
                cells.append(text(row, c));
        rows.push_back(std::move(cells));
    }
    // The text is read out before the blocks are freed, and the header is removed before addCell
    // runs, so the cap on cells per row already matches the narrower list.
    beginResetModel();
    m_headers.removeAt(column);
    std::vector<RowRef>().swap(m_rows);
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
    for (const QStringList& cells : rows) {
        for (const QString& cell : cells)
            addCell(cell);
        endRow();
    }
    m_shown = int(m_rows.size());
    endResetModel();
}

int ResultListModel::appendColumn(const QString& header) {
    flushStaged();
    // Rows stored with fewer cells read the new column as empty: nothing to rewrite.
    const int column = int(m_headers.size());
    beginInsertColumns({}, column, column);
    m_headers.append(header);
    endInsertColumns();
    return column;
}

int ResultListModel::appendRow(const QStringList& cells) {
    flushStaged();
    for (const QString& cell : cells)
        addCell(cell);
    endRow();
    // After flushStaged nothing else is staged, so publish() inserts only this row and returns its
    // index.
    return publish();
}

void ResultListModel::addCell(QStringView text) {
    // The first cell of a row puts down the cell count at the front of m_building.
    if (m_building.empty())
        m_building.push_back(0);
    // Once the count reaches the number of headers, further cells are dropped. A row stored then
    // reads any later column as empty, because cell() returns null past its count.
    if (m_building.front() >= m_headers.size())
        return;
    ++m_building.front();
    putLength(m_building, text.size());
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    m_building.insert(m_building.end(), units, units + text.size());
}

void ResultListModel::endRow() {
    // A row with no cells is stored as a lone count of 0.
    if (m_building.empty())
        m_building.push_back(0);
    m_rows.push_back(storeBuilt());
    m_building.clear();
}

ResultListModel::RowRef ResultListModel::storeBuilt() {
    const qsizetype units = qsizetype(m_building.size());
    // A row that does not fit in the rest of the last block starts a new block. The new block is
    // BlockUnits long, or exactly as long as the row when the row is larger.
    if (m_blocks.empty() || m_blockUsed + units > m_blockSize) {
        m_blockSize = std::max(BlockUnits, units);
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(std::size_t(m_blockSize)));
        m_blockUsed = 0;
    }
    char16_t* at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, m_building.data(), std::size_t(units) * sizeof(char16_t));
    const RowRef ref{quint32(m_blocks.size() - 1), quint32(m_blockUsed)};
    m_blockUsed += units;
    return ref;
}

int ResultListModel::publish() {
    const int staged = stagedCount();
    if (staged == 0)
        return -1;
    const int first = m_shown;
    beginInsertRows({}, first, first + staged - 1);
    m_shown += staged;
    endInsertRows();
    return first;
}

void ResultListModel::flushStaged() {
    if (!m_building.empty())
        endRow();
    publish();
}

const char16_t* ResultListModel::cell(int row, int column) const {
    // The first unit of the run is the row's cell count. Columns up to that count are reached by
    // skipping each earlier cell's length field and characters, so the cost grows with the column
    // index.
    const RowRef ref = m_rows[std::size_t(row)];
    const char16_t* at = m_blocks[ref.block].get() + ref.offset;
    const int cells = *at++;
    if (column >= cells)
        return nullptr;
    for (int i = 0; i < column; ++i) {
        const qsizetype length = readLength(at);
        at += length;
    }
    return at;
}

// The returned view points into the block; it lives as long as that block does, which is until
// clear() or a column removal.
QStringView ResultListModel::cellText(const char16_t* at) {
    const qsizetype length = readLength(at);
    return QStringView(at, length);
}

void ResultListModel::setText(int row, int column, const QString& text) {
    // Publishing staged rows first lets contains(), which checks against m_shown, accept them. An
    // unchanged text is skipped, so no new run is stored and no signal is sent.
    flushStaged();
    if (!contains(row, column) || this->text(row, column) == text)
        return;
    // The row is stored again with the new cell; its old run is left unused.
    QStringList cells;
    for (int c = 0; c < m_headers.size(); ++c)
        cells.append(c == column ? text : this->text(row, c));
    m_building.clear();
    for (const QString& cell : std::as_const(cells))
        addCell(cell);
    // The row's reference is replaced in place instead of being appended, so the row keeps its
    // index.
    m_rows[std::size_t(row)] = storeBuilt();
    m_building.clear();
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

QString ResultListModel::text(int row, int column) const {
    if (!contains(row, column))
        return QString();
    const char16_t* at = cell(row, column);
    return at ? cellText(at).toString() : QString();
}

void ResultListModel::removeRowAt(int row) {
    if (row < 0 || row >= m_shown)
        return;
    beginRemoveRows({}, row, row);
    // Only the reference is dropped. The row's characters stay in their block until clear() or
    // removeColumnAt rebuilds the blocks.
    m_rows.erase(m_rows.begin() + row);
    --m_shown;
    endRemoveRows();
}

void ResultListModel::clear() {
    beginResetModel();
    // Swapping with an empty vector releases the capacity, which clear() on the vector would keep.
    // The headers are kept, and any row being built is discarded along with the staged ones.
    std::vector<RowRef>().swap(m_rows);
    m_blocks.clear();
    m_building.clear();
    m_blockUsed = m_blockSize = 0;
    m_shown = 0;
    endResetModel();
}

bool ResultListModel::contains(int row, int column) const {
    return row >= 0 && row < m_shown && column >= 0 && column < m_headers.size();
}

} // namespace zorv
