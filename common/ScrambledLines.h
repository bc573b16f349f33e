#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace common {

// The line scrambling of the first generation's agenda (.ama) and catalog (.ace) files. A
// stored line of n bytes is the plain line reversed with n added to every byte, modulo 256.
// It works on the Windows-1252 bytes as they are; nothing is converted.

// The longest stored line the older program could write.
inline constexpr std::size_t kMaxScrambledLine = 500;

std::string scrambleLine(std::string_view plain);
std::string unscrambleLine(std::string_view stored);

// The plain lines of a scrambled file. Lines end only at CR LF: a lone CR or LF byte is part
// of the scrambled text (it unscrambles to another byte). A final line without CR LF counts;
// a file ending in CR LF has no empty line after it. A line longer than kMaxScrambledLine
// fails, naming its number.
Result<std::vector<std::string>> unscrambleLines(std::string_view bytes);

// The file bytes of plain lines, each scrambled and ended by CR LF.
std::string scrambleLines(const std::vector<std::string>& plain);

// Where an imported file's converted copy goes: beside it, its name cut at the last "." of the
// file name (never of a folder) and `extension` (without the dot) put after it; a name without
// a "." gets "." and the extension appended.
std::filesystem::path convertedFilePath(const std::filesystem::path& input, std::string_view extension);

}  // namespace common
