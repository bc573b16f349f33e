// Feeds arbitrary bytes to the entry walker: it must end with an entry list or an ArchiveError,
// never read outside the buffer, and never report an entry that the bytes cannot hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/core/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    try {
        const auto entries = archive::listEntries(bytes);
        std::uint64_t stored = 0;
        for (const auto& entry : entries) {
            // Each entry's data was stepped over inside the buffer, one after the other.
            stored += entry.compressedSize + entry.name.size();
            if (entry.compressedSize > size || stored > size) __builtin_trap();
            (void)entry.bareName();
        }
    } catch (const archive::ArchiveError& error) {
        if (!error.reported()) __builtin_trap();  // the walk has no engine: every error is its own text
    }
    return 0;
}
