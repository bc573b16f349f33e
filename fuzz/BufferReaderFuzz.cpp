// Drives the agenda buffer reader with arbitrary bytes. Beyond not crashing, whatever it reads
// must survive a write and a second read unchanged: the activity lines it accepts are the ones
// a save would put down again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "agenda/core/RoruzaBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    agenda::BufferContents first = agenda::readBuffer(bytes);
    if (!first.headerValid) return 0;

    agenda::RoruzaDocument doc;
    doc.password = first.password;
    doc.legend = first.legend;
    doc.activities = first.activities;
    const agenda::BufferContents second = agenda::readBuffer(agenda::writeBuffer(doc, 46000));
    if (!second.headerValid || second.activities != first.activities || !second.skippedLines.empty())
        std::abort();
    return 0;
}
