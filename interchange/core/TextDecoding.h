#pragma once

#include <string>
#include <string_view>

namespace interchange {

// The text of a file from another program as UTF-8: a UTF-8 or UTF-16 byte-order mark says
// what it is (and is dropped); without one, text that is valid UTF-8 is taken as such and
// anything else as Windows-1252, the code page of Portuguese Windows programs.
std::string decodeText(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

}  // namespace interchange
