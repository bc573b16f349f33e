#include "widgets/TSortGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

#include "common/GridSort.h"

namespace widgets {

namespace {
const std::string kNoCell;
constexpr int kRowHeight = 18;
}  // namespace

void TSortGridModel::setHeadings(const QStringList& headings) {
    beginResetModel();
    m_headings = headings;
    endResetModel();
}

void TSortGridModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const std::string& TSortGridModel::cell(int row, int column) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return kNoCell;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= r.size()) return kNoCell;
    return r[static_cast<std::size_t>(column)];
}

void TSortGridModel::reorder(const std::vector<std::size_t>& order) {
    emit layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t from : order) sorted.push_back(std::move(m_rows[from]));
    m_rows = std::move(sorted);
    // Indexes kept by the view (the cursor, the selection) follow their rows.
    std::vector<int> newRowOf(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) newRowOf[order[k]] = static_cast<int>(k);
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex& i : old)
        moved << (i.row() >= 0 && static_cast<std::size_t>(i.row()) < newRowOf.size()
                      ? index(newRowOf[static_cast<std::size_t>(i.row())], i.column())
                      : QModelIndex());
    changePersistentIndexList(old, moved);
    emit layoutChanged();
}

int TSortGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TSortGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant TSortGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
        const std::string& s = cell(index.row(), index.column());
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    case Qt::BackgroundRole:
        // The first column is fixed: it reads like the heading row.
        if (index.column() == 0) return QApplication::palette().button();
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TSortGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size()) return {};
    if (role == Qt::DisplayRole) return m_headings[section];
    if (role == Qt::AccessibleTextRole) {
        const QString t = m_headings[section].trimmed();
        return t.isEmpty() ? QStringLiteral("Nº") : t;
    }
    return {};
}

TSortGrid::TSortGrid(QWidget* parent) : AccessibleRowsView<QTableView>(parent) {
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clickable sections would select whole columns; the clicks are read in the filter.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->viewport()->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

void TSortGrid::setColumnWidths(const std::vector<int>& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) setColumnWidth(static_cast<int>(i), widths[i]);
}

void TSortGrid::setRows(std::vector<TSortGridModel::Row> rows) { m_model.setRows(std::move(rows)); }

void TSortGrid::SortByColumn(int column, bool descending) {
    if (column < 0 || column >= m_model.columnCount()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> cells;
    cells.reserve(m_model.rows().size());
    for (const auto& r : m_model.rows())
        cells.push_back(static_cast<std::size_t>(column) < r.size() ? r[static_cast<std::size_t>(column)] : std::string());
    const auto order = common::sortedRowOrder(cells, common::detectCellType(cells), descending);
    const int cursor = cursorRow();
    const int cursorColumn = currentIndex().isValid() ? currentIndex().column() : 1;
    m_model.reorder(order);
    if (cursor >= 0) {
        // Only the row that held the cursor stays selected, where it went.
        int to = 0;
        for (std::size_t k = 0; k < order.size(); ++k)
            if (order[k] == static_cast<std::size_t>(cursor)) to = static_cast<int>(k);
        setCursor(to, cursorColumn);
    }
    showSortIndicator(column, descending);
    QGuiApplication::restoreOverrideCursor();
}

void TSortGrid::showSortIndicator(int column, bool descending) {
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

std::pair<int, int> TSortGrid::selectedRange() const {
    int first = -1, last = -1;
    if (selectionModel()) {
        for (const QItemSelectionRange& r : selectionModel()->selection()) {
            if (first < 0 || r.top() < first) first = r.top();
            if (r.bottom() > last) last = r.bottom();
        }
    }
    if (first < 0) first = last = cursorRow();
    return {first, last};
}

int TSortGrid::cursorRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TSortGrid::setCursor(int row, int column) {
    const QModelIndex i = m_model.index(row, column);
    if (!i.isValid()) return;
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void TSortGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    const int left = columnViewportPosition(index.column());
    const bool inView = left < viewport()->width() && left + columnWidth(index.column()) > 0;
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (inView) horizontalScrollBar()->setValue(horizontal);
}

QItemSelectionModel::SelectionFlags TSortGrid::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
    if (event && event->type() == QEvent::KeyPress && selectionMode() != NoSelection &&
        selectionMode() != SingleSelection) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
            switch (key->key()) {
            case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
            case Qt::Key_Up: case Qt::Key_Down:
                return QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows;
            default:
                break;
            }
        }
    }
    return QTableView::selectionCommand(index, event);
}

bool TSortGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != horizontalHeader()->viewport()) return QTableView::eventFilter(watched, event);
    QHeaderView* header = horizontalHeader();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        // Pressed on a section's edge, the press starts a resize and its release is no click.
        const bool onEdge = header->viewport()->cursor().shape() == Qt::SplitHCursor;
        m_pressedSection = onEdge ? -1 : header->logicalIndexAt(e->position().toPoint());
        setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int section = header->logicalIndexAt(e->position().toPoint());
        const bool counts = section >= 0 && section == m_pressedSection &&
                            header->rect().contains(e->position().toPoint()) &&
                            !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
                            dataRowCount() >= 2;
        m_pressedSection = -1;
        if (counts) emit headingClicked(section);
    }
    return QTableView::eventFilter(watched, event);
}

void TSortGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteRequested();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9) {
        const int column = event->key() - Qt::Key_1;
        if (column < m_model.columnCount() && dataRowCount() >= 2) emit headingClicked(column);
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace widgets
