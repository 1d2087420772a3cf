#pragma once

#include <QItemSelection>
#include <QStringList>
#include <QTableView>

#include <initializer_list>
#include <utility>

namespace zorv {

class ResultListModel;

// The report list of the forms: centred text columns, grid lines, one selected row
// at a time, rows 20 pixels high, read only.
//
// itemChanged(row) reports the row that just became selected (by click, key or
// selectRow()) and the row whose text was just set (appendRow(cells), setItemText).
// Deleting rows and a mere focus change report nothing.
class ResultList final : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 20;

    ResultList(QWidget* parent, const QString& id);

    // Appends a centred column with the header text exactly as given; returns its index.
    int insertColumn(const QString& header);
    // Every column to the common width, then each (column, width) override in order.
    void setColumnWidths(int common, std::initializer_list<std::pair<int, int>> overrides = {});

    // Appends an empty row; returns its index.
    int appendRow();
    // Appends a filled row in one step; returns its index.
    int appendRow(const QStringList& cells);
    void setItemText(int row, int column, const QString& text);
    QString itemText(int row, int column) const;
    void deleteRow(int row);
    void deleteAllItems();
    int rowCount() const;
    int columnCount() const;

Q_SIGNALS:
    void itemChanged(int row);

private:
    void onSelectionChanged(const QItemSelection& selected);

    ResultListModel* m_model;
    bool m_deleting = false;
};

} // namespace zorv
