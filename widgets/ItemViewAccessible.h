#pragma once

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QTreeView>
#include <map>
#include <type_traits>
#include <utility>

namespace widgets {

// What a screen reader reads of a list or grid that may hold tens of thousands of rows.
//
// Qt's own accessible view lists every cell of the model as a child and keeps an accessible
// object for each cell it was ever asked about, so a client that walks the window, or has read
// the cells once, makes every later walk, model change and menu search go through all of them.
// This one lists as children only the heading cells and the cells of the rows in sight; the
// table interface still reaches any cell by row and column, and the cell objects it hands out
// beyond those in sight are few: the oldest are let go once there are more than a few thousand.
// The current cell is announced by a focus event, as Qt's view does.
class ItemViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ItemViewAccessible(QAbstractItemView* view);
    ~ItemViewAccessible() override;

    QAbstractItemView* view() const;

    // The rows whose cells are children: those in sight, at most kMaxRowsInSight; none while
    // the view is hidden. first > last when there are none.
    std::pair<int, int> rowsInSight() const;
    static constexpr int kMaxRowsInSight = 200;
    // Cell objects kept for rows out of sight before the oldest are let go.
    static constexpr std::size_t kMaxCellsOutOfSight = 2048;

    // The model index a cell stands for (a list's one column is its model column).
    QModelIndex modelIndex(int row, int column) const;
    QAccessibleInterface* headerCell(int column) const;
    // Cell objects currently kept (for tests).
    std::size_t keptCells() const { return m_cells.size(); }

    // QAccessibleInterface
    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    // The selected cells among the rows in sight: a selection of every row of a big grid
    // would otherwise make an object for each of its cells.
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    bool hasHeader() const;
    int headerCount() const;
    QAccessibleInterface* cell(int row, int column) const;   // row -1: the heading
    void letGoOutOfSight() const;
    void dropCells(bool headings);

    QAccessible::Role m_cellRole;
    // Cell objects handed out, by (row, column), row -1 for the headings; the cache owns them.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

// Makes Qt build an ItemViewAccessible for every view derived from AccessibleRowsView (and for
// its viewport). Called by those views themselves; installing twice does nothing.
void installItemViewAccessibility();

// The focus and selection events of a view whose accessible object is an ItemViewAccessible:
// they name the cell itself, since Qt's own events number the cells of every row.
void notifyCurrentCell(QAbstractItemView* view, const QModelIndex& current);
void notifySelection(QAbstractItemView* view, const QItemSelection& selected, const QItemSelection& deselected);

// Installs the factory and, should an accessible object of Qt's own have been made for the view
// while it was being built, lets it go so that the next question gets an ItemViewAccessible.
void adoptAccessibleRows(QAbstractItemView* view);

// Marks a view as one that an ItemViewAccessible reads.
class AccessibleRows {
public:
    virtual ~AccessibleRows() = default;
};

// An item view read through ItemViewAccessible: View is QTableView, QTreeView or QListView.
template <class View>
class AccessibleRowsView : public View, public AccessibleRows {
public:
    explicit AccessibleRowsView(QWidget* parent = nullptr) : View(parent) { adoptAccessibleRows(this); }

protected:
    // The view's own overrides only announce cells by Qt's numbering; the item view's base
    // does the work, and the tree's whole-row focus is repainted as its own override does.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QAbstractItemView::currentChanged(current, previous);
        if constexpr (std::is_base_of_v<QTreeView, View>) {
            if (this->allColumnsShowFocus()) {
                for (const QModelIndex& i : {previous, current})
                    if (i.isValid()) {
                        const QRect r = this->visualRect(i);
                        this->viewport()->update(QRect(0, r.top(), this->viewport()->width(), r.height()));
                    }
            }
        }
        if (this->hasFocus()) notifyCurrentCell(this, current);
    }
    // The view's own focus names the view; the cell under the cursor follows, so a screen
    // reader that comes to the list reads where it is.
    void focusInEvent(QFocusEvent* event) override {
        View::focusInEvent(event);
        notifyCurrentCell(this, this->currentIndex());
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
        QAbstractItemView::selectionChanged(selected, deselected);
        notifySelection(this, selected, deselected);
    }
};


}  // namespace widgets
