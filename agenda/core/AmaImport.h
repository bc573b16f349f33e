#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "agenda/core/RoruzaStorage.h"
#include "storage/core/ScrambledConversion.h"

namespace agenda {

// The conversion itself is the catalog's too (storage/core/ScrambledConversion.h).
using storage::convertScrambledFile;

// An older agenda (.ama) into an agenda file (.za) beside it, through the agenda buffer in
// workDir. A protected file converts like any other: its password travels in the buffer and is
// asked for when the result is loaded.
common::Result<std::filesystem::path> importAma(const std::filesystem::path& input, const std::filesystem::path& workDir);
common::Result<std::filesystem::path> importAma(const std::filesystem::path& input, const std::filesystem::path& workDir,
                                                const PackFunction& pack);

}  // namespace agenda
