#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/core/CatalogEntry.h"

namespace interchange {

// What an import of contacts from another program's file gives: entries to append to the
// open catalog, and what the user must be told.
struct ContactImport {
    std::vector<catalog::CatalogEntry> entries;
    std::vector<int> unreadLines;      // 1-based lines of the file that gave no entry
    bool replacedCharacters = false;   // some characters had no Windows-1252 code: now "?"
    std::optional<std::string> error;  // the file as a whole was not understood (shown as it is)
};

// "N contato(s) adicionado(s)." and, where there is anything to say, the lines not read and the
// replaced characters, one sentence each.
std::string importSummary(const ContactImport& import);

}  // namespace interchange
