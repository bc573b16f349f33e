#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "scheduling/core/Reminders.h"

namespace scheduling {

// The rows of the reminder window. A model rather than list items, so a check that announces
// a whole agenda (25,000 rows) costs one vector and not a widget item per cell; the texts of a
// cell are made only when the view paints it.
class ReminderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColTipo, ColDataHora, ColAtividade, ColFaltam, ColIdade, ColumnCount };
    static constexpr std::array<int, ColumnCount> kColumnWidths{130, 110, 160, 75, 40};

    explicit ReminderListModel(QObject* parent = nullptr);

    void setRows(std::vector<ReminderRow> rows);
    const std::vector<ReminderRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ReminderRow> m_rows;
    std::array<QIcon, agenda::kPriorityCount> m_icons;
};

}  // namespace scheduling
