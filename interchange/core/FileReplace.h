#pragma once

#include <filesystem>
#include <string_view>

#include "common/Result.h"

namespace interchange {

// Writes an exported file whole or not at all: the bytes go to a file beside it, flushed, which
// then takes its name, so a file of an earlier export is never left half replaced.
// `mode` is that of a new file: the export of a protected agenda or catalog is for its owner alone.
common::Status replaceFile(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0644);

}  // namespace interchange
