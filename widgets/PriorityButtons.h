#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "agenda/core/RoruzaDocument.h"

class QGridLayout;
class QLabel;
class QRadioButton;
class QWidget;

// The ten priority radio buttons of the activity windows, each right beside its colour,
// two rows of five, the first one checked. Buttons RB1..RB10, colours Img1..Img10.
struct PriorityButtons {
    std::array<QRadioButton*, agenda::kPriorityCount> buttons{};
    std::array<QLabel*, agenda::kPriorityCount> icons{};
    QGridLayout* layout = nullptr;   // to be placed by the window

    // The controls are children of parent, grouped so that one of them only is checked.
    static PriorityButtons build(QWidget* parent);
};

// The colour's word as the tree's pop-up menu has it, without the "Prioridade: " that the
// first one carries: what a screen reader says for a colour button (index 0..9).
QString priorityName(int index);

// The priority code of the checked button (the first one's when none is).
int checkedPriority(const std::array<QRadioButton*, agenda::kPriorityCount>& buttons);

// What each colour means, as the legend says: the icon's tooltip, and the button's accessible
// description (the keyboard never reaches the icon).
void setPriorityHints(const std::array<QRadioButton*, agenda::kPriorityCount>& buttons,
                      const std::array<QLabel*, agenda::kPriorityCount>& icons, const QStringList& labels);
