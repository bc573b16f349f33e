#pragma once

#include <optional>

#include "common/Moment.h"

namespace moon {

// The first moment after `t` (universal time) at which the Moon's illuminated percentage, as
// the moon window rounds it, differs from its value at `t`; nothing when it stays the same up
// to `t + horizon` (days). Found to within a second. Whoever keeps a drawing of the current
// Moon sleeps until then instead of asking every few moments.
std::optional<common::Moment> NextPercentChange(common::Moment t, common::Moment horizon);

}  // namespace moon
