#pragma once

#include <QFrame>
#include <QStringList>
#include <array>

#include "agenda/core/RoruzaDocument.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The floating "Legenda de prioridades" panel: edits the ten labels and warning days of the
// document's legend in place. It floats over its parent, is dragged by its title bar and
// closed with its "X".
class TLegendPanel : public QFrame {
    Q_OBJECT
public:
    TLegendPanel(agenda::Legend& legend, QWidget* parent);

    // Shows the legend's values in the fields, without reporting them as edits.
    void loadFromLegend();

    std::array<QLabel*, agenda::kPriorityCount> Img{};
    std::array<QLineEdit*, agenda::kPriorityCount> Ed{};
    std::array<QSpinBox*, agenda::kPriorityCount> Spin{};
    QLabel* LbTitulo = nullptr;
    QToolButton* ButFechar = nullptr;

signals:
    void labelsChanged();   // any label edited
    void daysChanged();     // any day count changed

private:
    void Ed_brancaChange(int index);
    void Spin_brancaChange(int index);

    agenda::Legend& m_legend;
};
