#include "catalog/ui/TCatalogList.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

#include "catalog/ui/CatalogListModel.h"
#include "catalog/ui/CatalogText.h"
#include "widgets/ItemViewAccessible.h"

namespace catalog {

namespace {

// The in-place editor of a name: the same characters as the entry window's field, 50 at most.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every tile of the large icons the same size, whatever the length of the name, so that
    // the view measures one item and not a hundred thousand.
    QSize fixedSize;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return fixedSize.isValid() ? fixedSize : QStyledItemDelegate::sizeHint(option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setObjectName(QStringLiteral("EditNomeLista"));
            edit->setAccessibleName(QStringLiteral("Nome"));
            edit->setMaxLength(50);
            edit->setValidator(new TCatalogTextValidator(edit));
        }
        return w;
    }
};

}  // namespace

TCatalogList::TCatalogList(CatalogListProxy* proxy, const QString& objectName, const QString& accessibleName,
                           QWidget* parent)
    : QStackedWidget(parent), m_proxy(proxy) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);

    // Read by a screen reader through the rows in sight, whatever the size of the catalog.
    m_details = new widgets::AccessibleRowsView<QTreeView>(this);
    m_details->setObjectName(objectName + QStringLiteral("Detalhes"));
    m_details->setAccessibleName(accessibleName);
    m_details->setModel(proxy);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setAlternatingRowColors(true);
    m_details->setSelectionMode(QAbstractItemView::SingleSelection);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_details->setItemDelegate(new NameDelegate(m_details));
    m_details->setContextMenuPolicy(Qt::CustomContextMenu);
    // The window sorts on a heading's click itself (both lists, the order remembered), so the
    // view's own sorting stays off; turning it off also makes the headings unclickable and
    // hides the arrow, which is why both come after it.
    m_details->setSortingEnabled(false);
    m_details->header()->setSectionsMovable(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(true);
    m_details->header()->setStretchLastSection(false);
    addWidget(m_details);

    m_icons = new widgets::AccessibleRowsView<QListView>(this);
    m_icons->setObjectName(objectName + QStringLiteral("Icones"));
    m_icons->setAccessibleName(accessibleName);
    m_icons->setModel(proxy);
    m_icons->setSelectionModel(m_details->selectionModel());
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_iconDelegate = new NameDelegate(m_icons);
    m_icons->setItemDelegate(m_iconDelegate);
    m_icons->setLayoutMode(QListView::Batched);
    m_icons->setContextMenuPolicy(Qt::CustomContextMenu);
    m_icons->setUniformItemSizes(true);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    addWidget(m_icons);

    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        connect(v, &QAbstractItemView::activated, this,
                [this](const QModelIndex& i) { emit activatedEntry(m_proxy->entryIndex(i)); });
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { emit contextMenuAt(v->viewport()->mapToGlobal(p)); });
        // Shift+F10, the desktops' other key for the pop-up menu, opens it at the current row.
        auto* menuKey = new QAction(v);
        menuKey->setObjectName(v->objectName() + QStringLiteral("MenuKey"));
        menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
        menuKey->setShortcutContext(Qt::WidgetShortcut);
        v->addAction(menuKey);
        connect(menuKey, &QAction::triggered, this, [this, v] {
            const QRect row = v->visualRect(v->currentIndex());
            const QPoint at = row.isValid() && v->viewport()->rect().intersects(row)
                                  ? QPoint(row.left() + 8, row.bottom())
                                  : QPoint(0, 0);
            emit contextMenuAt(v->viewport()->mapToGlobal(at));
        });
    }
    setStyle(Style::Details);
}

QAbstractItemView* TCatalogList::currentView() const {
    return m_style == Style::Details ? static_cast<QAbstractItemView*>(m_details) : m_icons;
}

void TCatalogList::setStyle(Style style) {
    m_style = style;
    switch (style) {
    case Style::LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(32, 32));
        m_icons->setGridSize(QSize(112, 72));
        m_icons->setWordWrap(true);
        m_icons->setUniformItemSizes(true);
        static_cast<NameDelegate*>(m_iconDelegate)->fixedSize = QSize(108, 68);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setWrapping(true);
        break;
    case Style::SmallIcons:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(180, 22));
        // Each name within its own cell of the grid, a long one cut with "...".
        static_cast<NameDelegate*>(m_iconDelegate)->fixedSize = QSize(176, 20);
        m_icons->setWordWrap(false);
        m_icons->setUniformItemSizes(true);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setWrapping(true);
        break;
    case Style::List:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(220, 22));
        static_cast<NameDelegate*>(m_iconDelegate)->fixedSize = QSize(216, 20);
        m_icons->setWordWrap(false);
        m_icons->setUniformItemSizes(true);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setWrapping(true);
        break;
    case Style::Details:
        break;
    }
    setCurrentWidget(style == Style::Details ? static_cast<QWidget*>(m_details) : m_icons);
}

void TCatalogList::applyFont(const QFont& font) {
    m_details->setFont(font);
    m_icons->setFont(font);
}

int TCatalogList::selectedEntry() const {
    const QModelIndexList rows = m_details->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    return m_proxy->entryIndex(rows.front());
}

void TCatalogList::selectEntry(int entryIndex) {
    auto* model = qobject_cast<QAbstractItemModel*>(m_proxy->sourceModel());
    if (!model || entryIndex < 0 || entryIndex >= model->rowCount()) return;
    const QModelIndex p = m_proxy->mapFromSource(model->index(entryIndex, 0));
    if (!p.isValid()) return;
    m_details->selectionModel()->setCurrentIndex(
        p, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentView()->scrollTo(p);
}

QString TCatalogList::selectedCaption() const {
    const QModelIndexList rows = m_details->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.front().data().toString();
}

bool TCatalogList::isEditing() const {
    const QWidget* editor = QApplication::focusWidget();
    return editor && editor->objectName() == QLatin1String("EditNomeLista") && isAncestorOf(editor);
}

}  // namespace catalog
