// Drives the catalog buffer reader with arbitrary bytes. Beyond not crashing, what it reads
// must come back from a write and a second read as the same entries (with the texts made safe
// for the format, as every save does), and the written file must read without a note.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalog/core/CatalogBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    catalog::BufferContents first = catalog::readBuffer(bytes);
    if (!first.headerValid) return 0;

    catalog::CatalogDocument doc;
    doc.entries = first.entries;
    for (catalog::CatalogEntry& e : doc.entries)
        for (std::string& f : e.fields) f = catalog::fieldText(f);
    const catalog::BufferContents second = catalog::readBuffer(catalog::writeBuffer(doc, 46000));
    if (!second.headerValid || !second.extended || second.entries != doc.entries || !second.irregularLines.empty())
        std::abort();
    return 0;
}
