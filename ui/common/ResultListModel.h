#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace zorv {

// Rows of text for a result list: one flat list of cells, row after row, so that a
// large fill costs one string per cell and no allocation per row.
class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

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

private:
    bool contains(int row, int column) const;
    qsizetype offset(int row, int column) const { return qsizetype(row) * m_headers.size() + column; }

    QStringList m_headers;
    QList<QString> m_cells;
    int m_rows = 0;
};

} // namespace zorv
