// Drives the iCalendar import with arbitrary bytes. Beyond not crashing (and not running for
// ever on an endless rule), the activities it makes must be fit for the agenda buffer, and
// exporting them and importing the export must give the same activities back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Cp1252.h"
#include "interchange/core/ICalendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    interchange::ImportOptions options;
    options.from = 46388;  // 01/01/2027
    options.to = 46752;    // 31/12/2027
    options.localZone = "America/Sao_Paulo";
    auto read = interchange::readICalendar(bytes, options);
    if (!read) return 0;
    for (const agenda::Activity& a : read->activities) {
        const std::string text = a.Texto.str();
        if (text.find_first_of("{}[];\r\n") != std::string::npos || !common::fitsCp1252(text)) std::abort();
        if (a.Prioridade < agenda::kFirstPriority || a.Prioridade > agenda::kLastPriority) std::abort();
    }
    agenda::RoruzaDocument doc;
    doc.activities = read->activities;
    interchange::ExportOptions out;
    out.localZone = options.localZone;
    auto again = interchange::readICalendar(interchange::exportICalendar(doc, out), options);
    if (!again || again->activities != doc.activities) std::abort();
    return 0;
}
