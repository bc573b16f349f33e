#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalog/core/CatalogEntry.h"
#include "storage/core/FileIdentity.h"

namespace catalog {

inline constexpr const char* kNewCatalogName = "NovoCatalogo.zc";

// The one catalog the program has open. An entry's index is its position in the list; the
// lists find entries through it, so removing one renumbers those after it.
class CatalogDocument {
public:
    std::vector<CatalogEntry> entries;
    std::string fileName = kNewCatalogName;
    std::string password;      // empty = not protected
    bool modified = false;
    std::string lastUpdateText; // the date between the brackets of the file's fourth line
    std::optional<std::filesystem::file_time_type> fileStamp;
    // The file as the last load or save found it, so a save never replaces what another
    // program wrote since.
    std::optional<storage::FileIdentity> loadedFile;

    std::size_t count() const { return entries.size(); }
    void add(CatalogEntry e) { entries.push_back(std::move(e)); }
    void removeAt(std::size_t index)
    {
        if (index < entries.size())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
};

}  // namespace catalog
