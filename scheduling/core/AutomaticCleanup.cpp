#include "scheduling/core/AutomaticCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scheduling {
namespace {

// A moment as whole milliseconds on one straight time line, so that "exactly N days ago"
// compares equal whatever the rounding of the two doubles. Before 30/12/1899 the whole part is
// negative while the fraction still counts forward (-1.25 is 29/12/1899 06:00, -0.75 days on
// the line).
std::int64_t onTimeLine(common::Moment m) {
    const double whole = std::trunc(m);
    const double line = m >= 0 ? m : whole + (whole - m);
    return std::llround(line * common::kMsPerDay);
}

}  // namespace

std::size_t LimpaListaAgenda(agenda::RoruzaDocument& doc, common::Moment now, int limpezaDays) {
    if (limpezaDays <= 0) return 0;
    const std::int64_t cutoff =
        onTimeLine(now) - static_cast<std::int64_t>(limpezaDays) * common::kMsPerDay;
    auto& list = doc.activities;
    const auto kept = std::remove_if(list.begin(), list.end(), [cutoff](const agenda::Activity& a) {
        return onTimeLine(a.DataHora) < cutoff;
    });
    const auto removed = static_cast<std::size_t>(list.end() - kept);
    list.erase(kept, list.end());
    return removed;
}

}  // namespace scheduling
