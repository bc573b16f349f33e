#include "scheduling/core/BatchRemoval.h"

#include <algorithm>
#include <utility>

namespace scheduling {

std::size_t RemoverLote(agenda::RoruzaDocument& doc, common::Moment startDay,
                        common::Moment finalDay) {
    common::Moment first = common::datePart(startDay);
    common::Moment last = common::datePart(finalDay);
    if (last < first) std::swap(first, last);
    // By the day each activity falls on, so that a moment before 1899 (whose fraction counts
    // forward from a negative whole day) is judged by its own day too.
    const auto inRange = [first, last](const agenda::Activity& a) {
        const common::Moment day = common::datePart(a.DataHora);
        return day >= first && day <= last;
    };
    auto& list = doc.activities;
    const auto kept = std::remove_if(list.begin(), list.end(), inRange);
    const auto removed = static_cast<std::size_t>(list.end() - kept);
    list.erase(kept, list.end());
    return removed;
}

}  // namespace scheduling
