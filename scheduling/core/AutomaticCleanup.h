#pragma once

#include <cstddef>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"

namespace scheduling {

// The automatic cleanup: removes, without asking, every activity strictly earlier than `now`
// minus `limpezaDays` days. The cut-off keeps the time of day: at 14:00 with 90 days, an
// activity at 10:00 ninety days ago goes and one at 16:00 of that day stays. A count of 0 or
// less removes nothing. Returns how many were removed.
std::size_t LimpaListaAgenda(agenda::RoruzaDocument& doc, common::Moment now, int limpezaDays);

}  // namespace scheduling
