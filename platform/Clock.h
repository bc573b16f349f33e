#pragma once

#include "common/Moment.h"

namespace platform {

// The wall clock in local time, as a Moment. Tests put in a fixed or movable clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual common::Moment now() const = 0;
    common::Moment today() const { return common::datePart(now()); }
};

}  // namespace platform
