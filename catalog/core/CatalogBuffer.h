#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/core/CatalogDocument.h"
#include "common/Moment.h"

namespace catalog {

// The buffer in the working directory while a save or a load runs. It carries the archive
// member's own spelling, since the archive names an entry after its file; readers match the
// member without regard to letter case, and a load removes a leftover under either spelling.
extern const char* const kBufferMemberName;    // "CatalogoBuffer.TXT"
extern const char* const kBufferLowerName;     // "CatalogoBuffer.txt"
extern const char* const kExtendedHeader;      // "BIG Catalogo - Koralis ..."
extern const char* const kShortHeader;         // "Catalogo - Koralis ..."

// What a buffer holds. Entry lines are read tolerantly and never refused: a line that does not
// begin with "|" has its text before the first "|" as the first field, a last field without its
// closing "|" keeps its text, and fields past the 32nd are dropped. Each such line is noted in
// `irregularLines` (1-based), so the window can tell the user before a save writes it anew.
struct BufferContents {
    bool headerValid = false;   // false: nothing else was read
    // Past the limits below nothing is read (no entry is made) and this names the limit.
    std::string refusal;
    bool extended = false;      // "BIG " header: entries in the extended layout
    std::string password;
    std::string lastUpdateText; // between "[" and "]" of line 4
    std::vector<CatalogEntry> entries;   // in file order
    std::vector<int> irregularLines;
};

// Limits that no catalog a person keeps comes near, so that a small hostile file cannot make
// millions of entries: each line is an entry of 32 fields, an empty one too.
constexpr std::size_t kMaxEntries = 200'000;
constexpr std::size_t kMaxEmptyLines = 1'000;

// Reads Windows-1252 bytes (CR LF or LF line ends; a lone CR is text). Texts come back UTF-8.
BufferContents readBuffer(std::string_view bytes);

// One entry line of each layout, without its line end (for the reader's tests and the imports).
CatalogEntry readExtendedLine(std::string_view line, bool* regular = nullptr);
CatalogEntry readShortLine(std::string_view line, bool* regular = nullptr);

// The extended format, Windows-1252 and CR LF, with `saveDate` on line 4. Field texts go
// through fieldText() on the way, so the file always reads back into the same 32 fields.
std::string writeBuffer(const CatalogDocument& doc, common::Moment saveDate);

// The extended format has no escape: "|" would shift the fields after it and a line break
// would split the entry. The windows refuse both; text from elsewhere (imports) is made safe
// here: each line break (CR LF, CR or LF) becomes a blank and "|" the broken bar U+00A6, which
// looks alike and which Windows-1252 holds.
std::string fieldText(std::string_view utf8);

}  // namespace catalog
