#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"

namespace reports {

// The ten colour labels as the all-activities grid shows them (a to z in upper case), by
// priority code 4 to 13.
using LabelTable = std::array<std::string, agenda::kPriorityCount>;
LabelTable Prioridades(const agenda::Legend& legend);

// The grid's columns: list position, date, time with seconds, colour label, text.
constexpr std::size_t kGridColumns = 5;
using GridRow = std::vector<std::string>;

// One row per activity, in list order; the first cell is the activity's list position.
// A code outside 4 to 13 has no label.
std::vector<GridRow> activityRows(const agenda::RoruzaDocument& doc, const LabelTable& labels);

// Removes the activities at these list positions all at once (positions as the list was
// before any removal; repeats and positions past the end are ignored). Returns how many went.
std::size_t removePositions(agenda::RoruzaDocument& doc, const std::vector<std::size_t>& positions);

}  // namespace reports
