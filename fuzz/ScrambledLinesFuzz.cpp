// Drives the unscrambler of the older agenda and catalog files with arbitrary bytes. What it
// reads must scramble back into a file that reads as the same lines, and no line it gives may
// be longer than the older program could write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/ScrambledLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = common::unscrambleLines(bytes);
    if (!lines) return 0;
    for (const auto& l : *lines)
        if (l.size() > common::kMaxScrambledLine) std::abort();
    const auto again = common::unscrambleLines(common::scrambleLines(*lines));
    if (!again || *again != *lines) std::abort();
    return 0;
}
