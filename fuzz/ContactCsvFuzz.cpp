// Drives the contact CSV import with arbitrary bytes. Every entry it makes must be fit for the
// catalog file as it is: no "|" or line break in a field, and every character one that
// Windows-1252 holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/Cp1252.h"
#include "interchange/core/ContactCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto r = interchange::importContactsCsv(bytes, 46000);
    if (!r) return 0;
    for (const catalog::CatalogEntry& e : r->entries)
        for (const std::string& f : e.fields)
            if (f.find_first_of("|\r\n") != std::string::npos || !common::fitsCp1252(f)) std::abort();
    return 0;
}
