#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"

namespace app {

// Unpacks every file of the library archive into `libraryDir` (which must exist) and gives the
// bare names of the files it holds, in the archive's order; folder entries hold no file and are
// passed over. The error carries the archive component's own text where it reports one, and
// is empty where the component failed without one (the window then says the library could not
// be made).
common::Result<std::vector<std::string>> unpackLibrary(const std::filesystem::path& archive,
                                                       const std::filesystem::path& libraryDir);

}  // namespace app
