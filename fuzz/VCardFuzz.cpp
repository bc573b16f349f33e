// Drives the vCard import with arbitrary bytes. Beyond not crashing, the entries it makes must
// be fit for the catalog file, and exporting them and importing the export must give the same
// entries with nothing left unread: the program's own cards carry every field exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/Cp1252.h"
#include "interchange/core/VCard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = interchange::importVCards(bytes, 46000);
    if (!read) return 0;
    const interchange::ContactImport& first = *read;
    for (const catalog::CatalogEntry& e : first.entries)
        for (const std::string& f : e.fields)
            if (f.find_first_of("|\r\n") != std::string::npos || !common::fitsCp1252(f)) std::abort();
    if (first.entries.empty()) return 0;
    const auto again = interchange::importVCards(interchange::exportVCards(first.entries), 46000);
    if (!again) std::abort();
    const interchange::ContactImport& second = *again;
    if (second.entries != first.entries || !second.unreadLines.empty() || second.replacedCharacters) std::abort();
    return 0;
}
