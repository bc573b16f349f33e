#pragma once

#include <filesystem>
#include <string>

#include "common/Result.h"

namespace common {

// The whole content of a regular file. The error names the file and the system's reason.
Result<std::string> readFileBytes(const std::filesystem::path& file);

// "<path>: <the system's text for err>".
std::string fileErrorText(const std::filesystem::path& file, int err);

}  // namespace common
