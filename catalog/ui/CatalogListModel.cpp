#include "catalog/ui/CatalogListModel.h"

#include <cstring>
#include <limits>

#include "catalog/ui/CatalogIcons.h"
#include "catalog/ui/CatalogText.h"
#include "common/Cp1252.h"
#include "widgets/UiText.h"

namespace catalog {

namespace {

EntryPicture pictureOf(const CatalogEntry& e) {
    if (!e.isPerson()) return EntryPicture::Company;
    if (e[Sexo].empty()) return EntryPicture::Person;  // the file does not say
    return e[Sexo] == "0" ? EntryPicture::Woman : EntryPicture::Man;
}

}  // namespace

std::string listSortKey(const std::string& utf8) {
    bool ascii = true;
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    std::string key = ascii ? utf8 : common::utf8ToCp1252(utf8);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

int compareListTexts(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;   // memcmp compares unsigned bytes
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

CatalogListModel::CatalogListModel(CatalogDocument& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_keys(kColumnCount) {}

int CatalogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_doc.count());
}

int CatalogListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CatalogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const CatalogEntry& e = m_doc.entries[static_cast<std::size_t>(index.row())];
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        if (role == Qt::ToolTipRole && col != Obs) return {};
        if (col == kIdxColumn) return QString::number(index.row());
        return toQString(e.fields[static_cast<std::size_t>(col)]);
    case Qt::DecorationRole:
        if (col == 0) return entryIcon(pictureOf(e));
        return {};
    default:
        return {};
    }
}

QVariant CatalogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == kIdxColumn) return QStringLiteral("IDX");
    const auto caption = fieldCaption(static_cast<std::size_t>(section));
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

Qt::ItemFlags CatalogListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0) f |= Qt::ItemIsEditable;
    return f;
}

bool CatalogListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
    const QString text = value.toString();
    if (!isAcceptedFieldText(text)) return false;
    const std::size_t row = static_cast<std::size_t>(index.row());
    m_doc.entries[row][Nome] = text.left(50).toStdString();
    entryChanged(row);
    emit nameEdited(index.row());
    return true;
}

void CatalogListModel::rebuild() {
    beginResetModel();
    for (auto& k : m_keys) k.clear();
    endResetModel();
}

void CatalogListModel::entryChanged(std::size_t index) {
    for (auto& k : m_keys) k.clear();
    const int row = static_cast<int>(index);
    emit dataChanged(this->index(row, 0), this->index(row, kColumnCount - 1));
}

void CatalogListModel::removeEntry(std::size_t index) {
    if (index >= m_doc.count()) return;
    // One reset, not a row removal: a screen reader that has read the cells holds an index on
    // each of them, and moving every one of those up a row costs a moment per cell (minutes
    // for a catalog of a few thousand). The lists put their order back afterwards (see
    // CatalogListProxy::restoreOrder); every index after the removed one also changes.
    beginResetModel();
    m_doc.removeAt(index);
    for (auto& k : m_keys) k.clear();
    endResetModel();
}

const std::string& CatalogListModel::sortKey(int row, int column) const {
    auto& keys = m_keys[static_cast<std::size_t>(column)];
    if (keys.size() != m_doc.count()) {
        keys.resize(m_doc.count());
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = column == kIdxColumn ? std::to_string(i)
                                           : listSortKey(m_doc.entries[i].fields[static_cast<std::size_t>(column)]);
    }
    return keys[static_cast<std::size_t>(row)];
}

CatalogListProxy::CatalogListProxy(CatalogListModel* source, bool persons, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(source), m_persons(persons) {
    setDynamicSortFilter(false);
    setSourceModel(source);
}

int CatalogListProxy::entryIndex(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid()) return -1;
    return mapToSource(proxyIndex).row();
}

bool CatalogListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return m_model->document().entries[static_cast<std::size_t>(sourceRow)].isPerson() == m_persons;
}

std::vector<int> CatalogListProxy::shownOrder() const {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r) order.push_back(mapToSource(index(r, 0)).row());
    return order;
}

void CatalogListProxy::restoreOrder(const std::vector<int>& sourceRows) {
    // Unsorted, the list follows the document's order by itself.
    if (sortColumn() < 0) return;
    m_rank.assign(static_cast<std::size_t>(m_model->rowCount()), std::numeric_limits<int>::max());
    for (std::size_t p = 0; p < sourceRows.size(); ++p) {
        const int row = sourceRows[p];
        if (row >= 0 && row < m_model->rowCount()) m_rank[static_cast<std::size_t>(row)] = static_cast<int>(p);
    }
    // The same sort column and direction, so the heading's arrow stays as it was.
    sort(sortColumn(), sortOrder());
    m_rank.clear();
}

bool CatalogListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (!m_rank.empty()) {
        const int l = m_rank[static_cast<std::size_t>(left.row())];
        const int r = m_rank[static_cast<std::size_t>(right.row())];
        // A descending sort takes the comparison the other way round.
        return sortOrder() == Qt::AscendingOrder ? l < r : l > r;
    }
    const int col = left.column();
    return compareListTexts(m_model->sortKey(left.row(), col), m_model->sortKey(right.row(), col)) < 0;
}

}  // namespace catalog
