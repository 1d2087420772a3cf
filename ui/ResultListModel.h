#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zorv {

// Rows of text for a result list, kept compact: each row is one run of UTF-16 units in
// large shared blocks (a cell count, then each cell's length and characters), so a
// million rows cost their text and a few bytes a cell, not an object per cell.
//
// Large fills stage rows (addCell ... endRow) and publish them to the view in batches.
class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    ~ResultListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a column; existing rows get an empty cell. Returns its index.
    int appendColumn(const QString& header);
    // Appends a row; missing cells are empty, surplus cells are dropped. Returns its index.
    int appendRow(const QStringList& cells = {});
    // Out-of-range cells are ignored (set) or read as empty text (text).
    void setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    void removeRowAt(int row);
    // Removes a column with its cells; an out-of-range column is ignored.
    void removeColumnAt(int column);
    void clear();

    // Staging: the next cell of the row being built; endRow() stores it (missing cells
    // empty, surplus dropped). Staged rows are not shown until publish().
    void addCell(QStringView text);
    void endRow();
    // Shows the staged rows in one insertion; returns the index of the first, or -1.
    int publish();
    int stagedCount() const { return int(m_rows.size()) - m_shown; }

private:
    struct RowRef {
        quint32 block;
        quint32 offset;
    };
    bool contains(int row, int column) const;
    // The start of a cell's length field within the row, or null past the row's cells.
    const char16_t* cell(int row, int column) const;
    static QStringView cellText(const char16_t* at);
    // Copies the row being built (m_building) into a block; returns where it went.
    RowRef storeBuilt();
    void flushStaged();

    QStringList m_headers;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    qsizetype m_blockUsed = 0;  // units used in the last block
    qsizetype m_blockSize = 0;  // units of the last block
    std::vector<RowRef> m_rows; // shown rows first, then staged ones
    int m_shown = 0;
    std::vector<char16_t> m_building; // the row being built: cell count, then cells
};

} // namespace zorv
