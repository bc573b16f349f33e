#include "ReminderListModel.h"

#include "resources/Icons.h"

namespace scheduling {

ReminderListModel::ReminderListModel(QObject* parent) : QAbstractTableModel(parent) {
    for (int i = 0; i < agenda::kPriorityCount; ++i)
        m_icons[static_cast<std::size_t>(i)] = resources::treeIcon(agenda::kFirstPriority + i);
}

void ReminderListModel::setRows(std::vector<ReminderRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ReminderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReminderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReminderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ReminderRow& r = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DecorationRole && index.column() == ColTipo) {
        if (r.iconIndex < 0 || r.iconIndex >= agenda::kPriorityCount) return {};
        return m_icons[static_cast<std::size_t>(r.iconIndex)];
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    case ColTipo: return QString::fromStdString(r.Tipo);
    case ColDataHora: return QString::fromStdString(dataHoraText(r));
    case ColAtividade: return QString::fromStdString(r.Texto);
    case ColFaltam: return QString::number(r.Faltam);
    case ColIdade: return r.Idade ? QVariant(QString::number(*r.Idade)) : QVariant();
    default: return {};
    }
}

QVariant ReminderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ColTipo: return QStringLiteral("Tipo");
    case ColDataHora: return QStringLiteral("Data/Hora");
    case ColAtividade: return QStringLiteral("Atividade");
    case ColFaltam: return QStringLiteral("Faltam (dias)");
    case ColIdade: return QStringLiteral("Idade");
    default: return {};
    }
}

Qt::ItemFlags ReminderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace scheduling
