#pragma once

#include <QString>

namespace scheduling {

// The colour's word as the tree's pop-up menu has it, without the "Prioridade: " that the
// first one carries: what a screen reader says for a colour button (index 0..9).
QString priorityName(int index);

}  // namespace scheduling
