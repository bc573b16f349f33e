#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>
#include <vector>

#include "catalog/core/CatalogDocument.h"

namespace catalog {

// The 33 list columns: 0 the name, 1 to 31 the entry's fields in order, 32 the entry index.
constexpr int kColumnCount = 33;
constexpr int kIdxColumn = 32;

// The document as one table: a row per entry, in document order, so a row number is the entry
// index the lists show as "IDX". Only the name is edited in place.
class CatalogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CatalogListModel(CatalogDocument& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const CatalogDocument& document() const { return m_doc; }

    // After the document was replaced or grew (load, entries inserted): everything anew.
    void rebuild();
    // After one entry's fields changed in place.
    void entryChanged(std::size_t index);
    // Removes the entry from the document; the rows after it move up one index. The model is
    // reset: the lists put their order back with CatalogListProxy::restoreOrder.
    void removeEntry(std::size_t index);

    // The sort text of a cell: its Windows-1252 bytes with "a" to "z" taken as capitals.
    const std::string& sortKey(int row, int column) const;

signals:
    // The name of an entry was edited in place and accepted.
    void nameEdited(int index);

private:
    CatalogDocument& m_doc;
    mutable std::vector<std::vector<std::string>> m_keys;   // per column, built on first use
};

// One of the two lists: the persons (FisicaJuridica other than "0") or the companies. Sorting
// orders the rows once, by the sort keys above; later changes keep their places.
class CatalogListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    CatalogListProxy(CatalogListModel* source, bool persons, QObject* parent = nullptr);
    bool persons() const { return m_persons; }
    // The entry index of a row of this list, or -1.
    int entryIndex(const QModelIndex& proxyIndex) const;
    // The entry indexes of the rows, in the order shown.
    std::vector<int> shownOrder() const;
    // Shows the rows in the order given (entry indexes; those not named go last), keeping the
    // sort column and direction: the order a list had before the model was reset.
    void restoreOrder(const std::vector<int>& sourceRows);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CatalogListModel* m_model;
    bool m_persons;
    std::vector<int> m_rank;   // while an order is put back: position by entry index
};

// The comparison of the lists: "a" to "z" as capitals, then byte codes of Windows-1252; a text
// that begins another comes first. Negative, zero or positive.
int compareListTexts(const std::string& a, const std::string& b);
std::string listSortKey(const std::string& utf8);

}  // namespace catalog
