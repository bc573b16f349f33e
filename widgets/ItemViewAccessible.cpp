#include "widgets/ItemViewAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace widgets {

namespace {

QHeaderView* headingOf(const QAbstractItemView* view) {
    if (auto* table = qobject_cast<const QTableView*>(view)) return table->horizontalHeader();
    if (auto* tree = qobject_cast<const QTreeView*>(view)) return tree->isHeaderHidden() ? nullptr : tree->header();
    return nullptr;
}

QString cellText(const QModelIndex& index, Qt::ItemDataRole spoken, Qt::ItemDataRole shown) {
    if (!index.isValid()) return {};
    const QString text = index.data(spoken).toString();
    return text.isEmpty() ? index.data(shown).toString() : text;
}

// One cell, or one heading (row -1), of an ItemViewAccessible. It stands for a position, not
// for a model item: the texts are read when asked, and a model change lets every cell go.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(const ItemViewAccessible* table, int row, int column, QAccessible::Role role)
        : m_table(table), m_view(table->view()), m_row(row), m_column(column), m_role(role) {}

    bool isValid() const override {
        return m_view && (heading() ? m_column < m_table->columnCount() : index().isValid());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<ItemViewAccessible*>(m_table); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return heading() ? QAccessible::ColumnHeader : m_role; }

    QString text(QAccessible::Text t) const override {
        if (!m_view || !m_view->model()) return {};
        if (heading()) {
            if (t != QAccessible::Name) return {};
            QAbstractItemModel* model = m_view->model();
            QString text = model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString() : text;
        }
        switch (t) {
        case QAccessible::Name: return cellText(index(), Qt::AccessibleTextRole, Qt::DisplayRole);
        case QAccessible::Description: return index().data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }

    QRect rect() const override {
        if (!m_view) return {};
        if (heading()) {
            QHeaderView* header = headingOf(m_view);
            if (!header) return {};
            const QRect r(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column), header->height());
            return r.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        const QRect r = m_view->visualRect(index());
        return r.isValid() ? r.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0))) : QRect();
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!m_view) {
            s.invalid = true;
            return s;
        }
        const QRect viewArea(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        if (!m_view->isVisible() || !viewArea.intersects(rect())) s.invisible = true;
        if (heading()) return s;
        const QModelIndex i = index();
        const Qt::ItemFlags flags = i.flags();
        if (flags & Qt::ItemIsSelectable && m_view->selectionMode() != QAbstractItemView::NoSelection) {
            s.selectable = true;
            s.focusable = true;
            s.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
            s.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection ||
                              m_view->selectionMode() == QAbstractItemView::ContiguousSelection;
        }
        s.selected = isSelected();
        s.focused = m_view->currentIndex() == i;
        s.editable = (flags & Qt::ItemIsEditable) != 0;
        s.disabled = !(flags & Qt::ItemIsEnabled);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface && !heading()) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override {
        return m_view && m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleInterface* h = m_table->headerCell(m_column);
        return h ? QList<QAccessibleInterface*>{h} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool heading() const { return m_row < 0; }
    QModelIndex index() const { return m_view ? m_table->modelIndex(std::max(m_row, 0), m_column) : QModelIndex(); }

    const ItemViewAccessible* m_table;
    QPointer<QAbstractItemView> m_view;
    int m_row;
    int m_column;
    QAccessible::Role m_role;
};

QAccessible::Role viewRole(const QAbstractItemView* view) {
    if (qobject_cast<const QTreeView*>(view)) return QAccessible::Tree;
    if (qobject_cast<const QListView*>(view)) return QAccessible::List;
    return QAccessible::Table;
}

QAccessible::Role cellRoleOf(const QAbstractItemView* view) {
    if (qobject_cast<const QTreeView*>(view)) return QAccessible::TreeItem;
    if (qobject_cast<const QListView*>(view)) return QAccessible::ListItem;
    return QAccessible::Cell;
}

QAbstractItemView* readView(QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    return view && dynamic_cast<AccessibleRows*>(view) ? view : nullptr;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (QAbstractItemView* view = readView(object)) return new ItemViewAccessible(view);
    // The viewport answers for its view, as it does for Qt's own views.
    if (className == QLatin1String("QWidget") && object && object->objectName() == QLatin1String("qt_scrollarea_viewport"))
        if (QAbstractItemView* view = readView(object->parent()))
            return new ItemViewAccessible(view);
    return nullptr;
}

ItemViewAccessible* accessibleOf(QAbstractItemView* view) {
    return dynamic_cast<ItemViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

}  // namespace

ItemViewAccessible::ItemViewAccessible(QAbstractItemView* view)
    : QAccessibleWidget(view, viewRole(view)), m_cellRole(cellRoleOf(view)) {}

ItemViewAccessible::~ItemViewAccessible() { dropCells(true); }

QAbstractItemView* ItemViewAccessible::view() const { return qobject_cast<QAbstractItemView*>(object()); }

QAccessible::Role ItemViewAccessible::role() const { return viewRole(view()); }

QModelIndex ItemViewAccessible::modelIndex(int row, int column) const {
    QAbstractItemView* v = view();
    if (!v || !v->model()) return {};
    if (auto* list = qobject_cast<QListView*>(v)) {
        if (column != 0) return {};
        column = list->modelColumn();
    }
    return v->model()->index(row, column, v->rootIndex());
}

int ItemViewAccessible::rowCount() const {
    QAbstractItemView* v = view();
    return v && v->model() ? v->model()->rowCount(v->rootIndex()) : 0;
}

int ItemViewAccessible::columnCount() const {
    QAbstractItemView* v = view();
    if (!v || !v->model()) return 0;
    if (qobject_cast<QListView*>(v)) return 1;
    return v->model()->columnCount(v->rootIndex());
}

bool ItemViewAccessible::hasHeader() const {
    QHeaderView* h = headingOf(view());
    return h && !h->isHidden();
}

int ItemViewAccessible::headerCount() const { return hasHeader() ? columnCount() : 0; }

std::pair<int, int> ItemViewAccessible::rowsInSight() const {
    QAbstractItemView* v = view();
    const int rows = rowCount();
    if (!v || rows == 0 || !v->isVisible()) return {0, -1};
    // A column whose cells have a place on screen.
    int column = 0;
    if (QHeaderView* h = headingOf(v)) {
        column = -1;
        for (int visual = 0; visual < h->count() && column < 0; ++visual)
            if (!h->isSectionHidden(h->logicalIndex(visual))) column = h->logicalIndex(visual);
        if (column < 0) return {0, -1};
    }
    const QRect area = v->viewport()->rect();
    auto clip = [rows](int first, int last) {
        if (first < 0) return std::make_pair(0, -1);
        if (last < 0) last = rows - 1;   // the view reaches past the last row
        return std::make_pair(first, std::min(last, first + kMaxRowsInSight - 1));
    };
    // The grid and the tree find a row by its height on screen without going through the
    // others (the tree's own search of a row's place would go through them).
    if (auto* table = qobject_cast<QTableView*>(v)) return clip(table->rowAt(area.top()), table->rowAt(area.bottom()));
    if (auto* tree = qobject_cast<QTreeView*>(v)) {
        const int x = std::clamp(tree->header()->sectionViewportPosition(column), 0, std::max(0, area.right()));
        return clip(tree->indexAt(QPoint(x, area.top())).row(), tree->indexAt(QPoint(x, area.bottom())).row());
    }
    const auto* list = qobject_cast<QListView*>(v);
    // A list that flows top to bottom and wraps lays its rows out in columns, left to right.
    const bool inColumns = list && list->flow() == QListView::TopToBottom && list->isWrapping();
    // Rows are laid out in order, so the rows in sight are one run of them; a row not laid out
    // yet (a list laying out in batches) counts as beyond.
    auto before = [&](int row) {
        const QRect r = v->visualRect(modelIndex(row, column));
        return r.isValid() && (inColumns ? r.right() < area.left() : r.bottom() < area.top());
    };
    auto beyond = [&](int row) {
        const QRect r = v->visualRect(modelIndex(row, column));
        return !r.isValid() || (inColumns ? r.left() > area.right() : r.top() > area.bottom());
    };
    auto firstWhere = [rows](int from, auto&& predicate) {
        int lo = from, hi = rows;   // the first row in [lo, hi) for which predicate holds, or rows
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (predicate(mid)) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    const int first = firstWhere(0, [&](int row) { return !before(row); });
    const int end = firstWhere(first, beyond);
    if (first >= end) return {0, -1};
    return {first, std::min(end, first + kMaxRowsInSight) - 1};
}

int ItemViewAccessible::childCount() const {
    const auto [first, last] = rowsInSight();
    return headerCount() + std::max(0, last - first + 1) * columnCount();
}

QAccessibleInterface* ItemViewAccessible::child(int index) const {
    if (index < 0) return nullptr;
    const int headers = headerCount();
    if (index < headers) return headerCell(index);
    const int columns = columnCount();
    if (columns == 0) return nullptr;
    const auto [first, last] = rowsInSight();
    const int row = first + (index - headers) / columns;
    if (row > last) return nullptr;
    return cell(row, (index - headers) % columns);
}

int ItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->parent() != this) return -1;
    if (child->role() == QAccessible::ColumnHeader) {
        for (const auto& [key, id] : m_cells)
            if (key.first < 0 && QAccessible::accessibleInterface(id) == child) return hasHeader() ? key.second : -1;
        return -1;
    }
    auto* c = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!c) return -1;
    const auto [first, last] = rowsInSight();
    if (c->rowIndex() < first || c->rowIndex() > last) return -1;
    return headerCount() + (c->rowIndex() - first) * columnCount() + c->columnIndex();
}

QAccessibleInterface* ItemViewAccessible::childAt(int x, int y) const {
    QAbstractItemView* v = view();
    if (!v) return nullptr;
    const QPoint global(x, y);
    if (QHeaderView* h = headingOf(v); h && hasHeader()) {
        const QPoint p = h->viewport()->mapFromGlobal(global);
        if (h->viewport()->rect().contains(p)) return headerCell(h->logicalIndexAt(p));
    }
    const QModelIndex i = v->indexAt(v->viewport()->mapFromGlobal(global));
    if (!i.isValid()) return nullptr;
    return cell(i.row(), qobject_cast<QListView*>(v) ? 0 : i.column());
}

QAccessibleInterface* ItemViewAccessible::focusChild() const {
    QAbstractItemView* v = view();
    if (!v) return nullptr;
    const QModelIndex i = v->currentIndex();
    return i.isValid() ? cell(i.row(), qobject_cast<QListView*>(v) ? 0 : i.column()) : nullptr;
}

void* ItemViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* ItemViewAccessible::headerCell(int column) const {
    if (!hasHeader() || column < 0 || column >= columnCount()) return nullptr;
    return cell(-1, column);
}

QAccessibleInterface* ItemViewAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return cell(row, column);
}

QAccessibleInterface* ItemViewAccessible::cell(int row, int column) const {
    const auto key = std::make_pair(row, column);
    if (auto it = m_cells.find(key); it != m_cells.end()) {
        if (QAccessibleInterface* kept = QAccessible::accessibleInterface(it->second)) return kept;
        m_cells.erase(it);
    }
    if (row >= 0 && m_cells.size() >= kMaxCellsOutOfSight) letGoOutOfSight();
    auto* made = new CellAccessible(this, row, column, m_cellRole);
    m_cells.emplace(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

void ItemViewAccessible::letGoOutOfSight() const {
    // The cells in sight stay: a walk of the children may hold them all at once. Of the others,
    // those of the rows farthest from the view go first, down to half the allowance.
    const auto [first, last] = rowsInSight();
    std::vector<std::pair<int, std::map<std::pair<int, int>, QAccessible::Id>::iterator>> away;
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        const int row = it->first.first;
        if (row >= 0 && (row < first || row > last))
            away.emplace_back(row < first ? first - row : row - last, it);
    }
    const std::size_t keep = kMaxCellsOutOfSight / 2;
    if (away.size() <= keep) return;
    std::sort(away.begin(), away.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < away.size() - keep; ++k) {
        QAccessible::deleteAccessibleInterface(away[k].second->second);
        m_cells.erase(away[k].second);
    }
}

void ItemViewAccessible::dropCells(bool headings) {
    std::vector<QAccessible::Id> gone;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it->first.first >= 0 || headings) {
            gone.push_back(it->second);
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (const QAccessible::Id id : gone) QAccessible::deleteAccessibleInterface(id);
}

void ItemViewAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // A cell reads its texts when asked, so changed data needs nothing; rows that come, go or
    // move give the positions other items. The headings stay while the columns do (a client
    // keeps a heading to click it, a sort by it reorders the rows).
    using Change = QAccessibleTableModelChangeEvent;
    switch (event->modelChangeType()) {
    case Change::DataChanged:
        return;
    case Change::ColumnsInserted:
    case Change::ColumnsRemoved:
        dropCells(true);
        return;
    default:
        dropCells(false);
        return;
    }
}

int ItemViewAccessible::selectedCellCount() const {
    QAbstractItemView* v = view();
    if (!v || !v->selectionModel()) return 0;
    int n = 0;
    const bool list = qobject_cast<QListView*>(v) != nullptr;
    for (const QItemSelectionRange& r : v->selectionModel()->selection())
        n += r.height() * (list ? 1 : r.width());
    return n;
}

QList<QAccessibleInterface*> ItemViewAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    QAbstractItemView* v = view();
    if (!v || !v->selectionModel()) return cells;
    const auto [first, last] = rowsInSight();
    const int columns = columnCount();
    for (int row = first; row <= last; ++row)
        for (int column = 0; column < columns; ++column)
            if (v->selectionModel()->isSelected(modelIndex(row, column))) cells << cell(row, column);
    return cells;
}

QString ItemViewAccessible::columnDescription(int column) const {
    QAbstractItemView* v = view();
    return v && v->model() ? v->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString ItemViewAccessible::rowDescription(int row) const {
    QAbstractItemView* v = view();
    return v && v->model() ? v->model()->headerData(row, Qt::Vertical).toString() : QString();
}

int ItemViewAccessible::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

QList<int> ItemViewAccessible::selectedRows() const {
    QAbstractItemView* v = view();
    if (!v || !v->selectionModel()) return {};
    std::vector<int> rows;
    for (const QItemSelectionRange& r : v->selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> whole;
    for (const int row : rows)
        if (v->selectionModel()->isRowSelected(row, v->rootIndex())) whole << row;
    return whole;
}

bool ItemViewAccessible::isRowSelected(int row) const {
    QAbstractItemView* v = view();
    return v && v->selectionModel() && v->selectionModel()->isRowSelected(row, v->rootIndex());
}

bool ItemViewAccessible::selectRow(int row) {
    QAbstractItemView* v = view();
    const QModelIndex i = modelIndex(row, 0);
    if (!v || !v->selectionModel() || !i.isValid() || v->selectionMode() == QAbstractItemView::NoSelection) return false;
    // Where one run of rows is all a view selects, the row becomes the current one, as a click.
    if (v->selectionMode() == QAbstractItemView::SingleSelection ||
        v->selectionMode() == QAbstractItemView::ContiguousSelection)
        v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        v->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool ItemViewAccessible::unselectRow(int row) {
    QAbstractItemView* v = view();
    const QModelIndex i = modelIndex(row, 0);
    if (!v || !v->selectionModel() || !i.isValid()) return false;
    v->selectionModel()->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void installItemViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void adoptAccessibleRows(QAbstractItemView* view) {
    installItemViewAccessibility();
    if (!QAccessible::isActive()) return;
    // While the base view was being built it was not yet one of these: an object Qt made for
    // it then (or for its viewport) would stay in Qt's cache for good.
    for (QObject* o : {static_cast<QObject*>(view), static_cast<QObject*>(view->viewport())}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
        if (iface && !dynamic_cast<ItemViewAccessible*>(iface))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

void notifyCurrentCell(QAbstractItemView* view, const QModelIndex& current) {
    if (!QAccessible::isActive() || !current.isValid()) return;
    ItemViewAccessible* table = accessibleOf(view);
    if (!table) return;
    QAccessibleInterface* cell = table->cellAt(current.row(), qobject_cast<QListView*>(view) ? 0 : current.column());
    if (!cell) return;
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void notifySelection(QAbstractItemView* view, const QItemSelection& selected, const QItemSelection& deselected) {
    if (!QAccessible::isActive()) return;
    ItemViewAccessible* table = accessibleOf(view);
    if (!table) return;
    const bool list = qobject_cast<QListView*>(view) != nullptr;
    // The first cell of each change, as Qt's views tell it: a range of a whole grid is not
    // told cell by cell.
    auto tell = [&](const QItemSelection& s, QAccessible::Event type) {
        if (s.isEmpty()) return;
        const QItemSelectionRange& r = s.first();
        if (QAccessibleInterface* cell = table->cellAt(r.top(), list ? 0 : r.left())) {
            QAccessibleEvent event(cell, type);
            QAccessible::updateAccessibility(&event);
        }
    };
    tell(selected, QAccessible::SelectionAdd);
    tell(deselected, QAccessible::SelectionRemove);
}

}  // namespace widgets
