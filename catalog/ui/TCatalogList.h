#pragma once

#include <QStackedWidget>
#include <QTreeView>

class QAbstractItemDelegate;
class QListView;

namespace catalog {

class CatalogListProxy;

// One list of the catalog window: the details view (a row per entry, 33 columns) and the icon
// views over the same rows and the same selection. Both views edit the name in place.
class TCatalogList : public QStackedWidget {
    Q_OBJECT
public:
    enum class Style { LargeIcons, SmallIcons, List, Details };

    TCatalogList(CatalogListProxy* proxy, const QString& objectName, const QString& accessibleName,
                 QWidget* parent = nullptr);

    CatalogListProxy* proxy() const { return m_proxy; }
    QTreeView* details() const { return m_details; }
    QListView* icons() const { return m_icons; }
    QAbstractItemView* currentView() const;

    void setStyle(Style style);
    Style style() const { return m_style; }
    void applyFont(const QFont& font);

    // The entry index of the selected row, or -1 without a selection.
    int selectedEntry() const;
    // Selects the row of an entry (when it is in this list).
    void selectEntry(int entryIndex);
    // The caption of the selected row (the entry's name).
    QString selectedCaption() const;
    bool isEditing() const;

signals:
    void activatedEntry(int entryIndex);   // double-click or Enter on a row
    void contextMenuAt(const QPoint& globalPos);

private:
    CatalogListProxy* m_proxy;
    QTreeView* m_details;
    QListView* m_icons;
    QAbstractItemDelegate* m_iconDelegate = nullptr;
    Style m_style = Style::Details;
};

}  // namespace catalog
