#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace common {

// The whole content of a regular file. The error names the file and the system's reason.
Result<std::string> readFileBytes(const std::filesystem::path& file);

// Creates or truncates `file` with `bytes`, readable and writable by the user alone (the
// transient buffers carry passwords in the clear). The error is the system's file error text.
Status writePrivateFile(const std::filesystem::path& file, std::string_view bytes);

// "<path>: <the system's text for err>".
std::string fileErrorText(const std::filesystem::path& file, int err);

}  // namespace common
