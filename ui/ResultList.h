#pragma once

#include <QItemSelection>
#include <QStringList>
#include <QTableView>

#include <initializer_list>
#include <span>
#include <utility>

namespace zorv {

class Recordset;
class ResultListModel;
class Row;
class Value;

// A column of a list: the column it shows, its header (the column name when null),
// its width (the list's common width when 0).
struct ListColumn {
    const char16_t* column;
    const char16_t* header = nullptr;
    int width = 0;
};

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

    ResultList(QWidget* parent, QStringView id);

    // Appends a centred column with the header text exactly as given; returns its index.
    int insertColumn(const QString& header);
    // Every column to the common width, then each (column, width) override in order.
    void setColumnWidths(int common, std::initializer_list<std::pair<int, int>> overrides = {});

    // The list's columns from a table: headers and widths, and the column names by
    // which rows are shown.
    void setColumns(std::span<const ListColumn> columns, int commonWidth);
    // Appends a row by the list's column names (a column the row lacks stays empty).
    int appendRow(const Row& row);
    // How a cell shows its value; the value's own text when none is given.
    using CellText = QString (*)(const Value& value);
    // Appends the recordset's rows from the current one to the end; returns the last
    // row's index, or -1 when there was none. Column positions are resolved once.
    int appendRows(Recordset& rows, CellText cellText = nullptr);
    // The cells of a row by the list's column names, as text.
    Row row(int row) const;

    // Appends an empty row; returns its index.
    int appendRow();
    // Appends a filled row in one step; returns its index.
    int appendRow(const QStringList& cells);
    void setItemText(int row, int column, const QString& text);
    QString itemText(int row, int column) const;
    void deleteRow(int row);
    // Removes a column with its cells (an out-of-range column is ignored).
    void deleteColumn(int column);
    void deleteAllItems();
    int rowCount() const;
    int columnCount() const;

Q_SIGNALS:
    void itemChanged(int row);

protected:
    // Ctrl+C copies, Ctrl+P prints (ui/ListActions).
    void keyPressEvent(QKeyEvent* event) override;
    // The list's own keys win over the program's shortcuts while it has the focus.
    bool event(QEvent* event) override;
    // A cell cut short by its column shows its whole text as a tooltip.
    bool viewportEvent(QEvent* event) override;

private:
    void onSelectionChanged(const QItemSelection& selected);
    // The cell's text when the column is too narrow to show it whole; else empty.
    QString cutText(const QModelIndex& index) const;

    ResultListModel* m_model;
    QStringList m_columns;
    bool m_deleting = false;
};

} // namespace zorv
