#pragma once

#include <filesystem>

#include "storage/core/ScrambledConversion.h"

namespace catalog {

// An older catalog (.ace) into a catalog file (.zc) beside it, through the catalog buffer in
// workDir. The result is a short-format buffer, line for line what the older file held; a
// protected file converts without its password being asked (the load asks it).
common::Result<std::filesystem::path> importAce(const std::filesystem::path& input, const std::filesystem::path& workDir);
common::Result<std::filesystem::path> importAce(const std::filesystem::path& input, const std::filesystem::path& workDir,
                                                const storage::PackFunction& pack);

}  // namespace catalog
