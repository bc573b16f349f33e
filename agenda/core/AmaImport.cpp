#include "agenda/core/AmaImport.h"

#include <system_error>

#include "agenda/core/RoruzaBuffer.h"
#include "archive/core/Archive.h"
#include "common/FileBytes.h"
#include "common/ScrambledLines.h"

namespace agenda {

namespace fs = std::filesystem;

common::Result<fs::path> importAma(const fs::path& input, const fs::path& workDir) {
    return importAma(input, workDir, archive::Pack);
}

common::Result<fs::path> importAma(const fs::path& input, const fs::path& workDir, const PackFunction& pack) {
    return convertScrambledFile(input, kBufferHeader, workDir / kBufferFileName, "za", pack);
}

}  // namespace agenda
