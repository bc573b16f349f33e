#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <string>
#include <vector>

#include "widgets/ItemViewAccessible.h"

namespace widgets {

// The cells of a TSortGrid: rows of UTF-8 texts, turned into QString only when a cell is
// drawn, so a grid of tens of thousands of rows fills and sorts without copying every text.
class TSortGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = std::vector<std::string>;
    explicit TSortGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setHeadings(const QStringList& headings);
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }
    const std::string& cell(int row, int column) const;
    // Puts the rows in this order (order[k] is the old row that becomes row k).
    void reorder(const std::vector<std::size_t>& order);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headings;
    std::vector<Row> m_rows;
};

// A grid of text rows with a fixed heading row and a fixed first column, sorted by a click
// on a heading. The grid reports the clicks that count; the window that owns it keeps the
// sort state and calls SortByColumn, since that state outlives one filling of the grid.
// A screen reader finds as children only the headings and the rows in sight.
class TSortGrid : public AccessibleRowsView<QTableView> {
    Q_OBJECT
public:
    explicit TSortGrid(QWidget* parent = nullptr);

    TSortGridModel& grid() { return m_model; }
    const TSortGridModel& grid() const { return m_model; }
    void setHeadings(const QStringList& headings) { m_model.setHeadings(headings); }
    void setColumnWidths(const std::vector<int>& widths);
    void setRows(std::vector<TSortGridModel::Row> rows);
    int dataRowCount() const { return m_model.rowCount(); }

    // Sorts the rows by one column: the column's type is detected, text compares without
    // regard to a to z case, equal cells keep their order. The row under the cursor keeps it.
    void SortByColumn(int column, bool descending);
    // The arrow over a heading: up after an ascending sort, down after a descending one.
    void showSortIndicator(int column, bool descending);

    // The first and last row of the selected range (the cursor's row when nothing is
    // selected); -1 for both in an empty grid.
    std::pair<int, int> selectedRange() const;
    int cursorRow() const;
    void setCursor(int row, int column);

    // Brings a cell into view. A cell already partly in view horizontally keeps the view where
    // it is: rows are selected whole, and a click on a wide cell must not carry the first
    // column out of sight.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // A click on a heading that counts: released over the heading it was pressed on, with no
    // Shift, Ctrl or Alt, not the end of a column resize, and with at least two data rows.
    // Ctrl+1 to Ctrl+9 ask the same for the first to ninth column, for the keyboard.
    void headingClicked(int column);
    void deleteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Shift with Ctrl+Home/End (and the other jumps) extends the selection as Shift alone does.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    TSortGridModel m_model;
    int m_pressedSection = -1;
};

}  // namespace widgets
