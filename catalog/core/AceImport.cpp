#include "catalog/core/AceImport.h"

#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"

namespace catalog {

common::Result<std::filesystem::path> importAce(const std::filesystem::path& input, const std::filesystem::path& workDir) {
    return importAce(input, workDir, archive::Pack);
}

common::Result<std::filesystem::path> importAce(const std::filesystem::path& input,
                                                const std::filesystem::path& workDir,
                                                const storage::PackFunction& pack) {
    // The buffer carries the member's spelling, as a save makes it.
    return storage::convertScrambledFile(input, kShortHeader, workDir / kBufferMemberName, "zc", pack);
}

}  // namespace catalog
