#pragma once

#include <cstddef>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"

namespace scheduling {

// Removes every activity whose date lies from the start day to the final day, both days
// whole (00:00 of the start up to, not including, 00:00 of the day after the final), whatever
// its time, colour or text. The days may come in either order; a time of day in them is
// ignored. Returns how many were removed; the others keep their order.
std::size_t RemoverLote(agenda::RoruzaDocument& doc, common::Moment startDay,
                        common::Moment finalDay);

}  // namespace scheduling
