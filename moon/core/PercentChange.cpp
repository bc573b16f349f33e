#include "moon/core/PercentChange.h"

#include <algorithm>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonFormat.h"

namespace moon {

namespace {

std::int32_t percentAt(common::Moment t) { return IlluminatedPercent(MoonIllumination(t)); }

constexpr common::Moment kSecond = 1.0 / 86400.0;
// The lit fraction moves by at most 0.11 a day (at the quarters), one percent in no less than
// two hours: a ten-minute step cannot step over a change and back.
constexpr common::Moment kStep = 10.0 / 1440.0;

}  // namespace

std::optional<common::Moment> NextPercentChange(common::Moment t, common::Moment horizon) {
    const std::int32_t now = percentAt(t);
    const common::Moment end = t + horizon;
    common::Moment same = t;
    common::Moment differs = t;
    for (;;) {
        if (same >= end) return std::nullopt;
        const common::Moment probe = std::min(same + kStep, end);
        if (percentAt(probe) != now) {
            differs = probe;
            break;
        }
        same = probe;
    }
    while (differs - same > kSecond) {
        const common::Moment mid = same + (differs - same) / 2;
        if (percentAt(mid) == now)
            same = mid;
        else
            differs = mid;
    }
    return differs;
}

}  // namespace moon
