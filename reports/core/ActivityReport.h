#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"

namespace reports {

// What the print window's agenda panel asks for.
struct ActivityReportOptions {
    common::Moment startDay = 0;   // whole days, both included
    common::Moment finalDay = 0;
    std::string searchText;        // empty: every text
    // Colour boxes in the order of the priority codes 4 (BRANCA) to 13 (PRETA).
    std::array<bool, agenda::kPriorityCount> colours{true, true, true, true, true,
                                                     true, true, true, true, true};
    bool ignoreCase = true;
};

// The activity report: an empty line, the title line, an empty line, the activities of the
// days in range (a heading line "\t" date-time whenever the moment changes, then "\t\t" text),
// an empty line and "[" today "]". Within a day activities come in list order.
std::vector<std::string> FiltraDadosAgenda(const agenda::RoruzaDocument& doc,
                                           const ActivityReportOptions& options,
                                           std::string_view versionText, common::Moment today);

}  // namespace reports
