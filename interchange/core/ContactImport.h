#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "catalog/core/CatalogEntry.h"
#include "common/Result.h"

namespace interchange {

// Limits that no real contact file reaches; past them a file is refused as a whole.
constexpr std::size_t kMaxCsvBytes = 64u << 20;          // 64 MB
constexpr std::size_t kMaxCsvRecordBytes = 1u << 20;     // 1 MB: one row
constexpr std::size_t kMaxVCardBytes = 256u << 20;       // 256 MB: phones' photos take room
constexpr std::size_t kMaxVCardLineBytes = 16u << 20;    // 16 MB: one unfolded line (a photo)
constexpr std::size_t kMaxImportedContacts = 100000;

// What an import of contacts from another program's file gives: entries to append to the
// open catalog, and what the user must be told. The imports give it as a Result, whose error
// says why the file as a whole was not understood (shown as it is; nothing was imported).
struct ContactImport {
    std::vector<catalog::CatalogEntry> entries;
    std::vector<int> unreadLines;      // 1-based lines of the file that gave no entry
    bool replacedCharacters = false;   // some characters had no Windows-1252 code: now "?"
    int cutFields = 0;                 // texts longer than their field, cut as the window would
};

// "N contato(s) adicionado(s)." and, where there is anything to say, the lines not read and the
// replaced characters, one sentence each.
std::string importSummary(const ContactImport& import);

}  // namespace interchange
