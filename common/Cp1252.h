#pragma once

#include <string>
#include <string_view>

namespace common {

// Windows-1252, the code page of the document files on disk. In memory text is UTF-8.

// Every byte has a meaning here; the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, so a
// file read and written back keeps them.
std::string cp1252ToUtf8(std::string_view bytes);

// Text that cannot be held in Windows-1252 (or malformed UTF-8) becomes '?'; `lossless`
// tells whether that happened.
std::string utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

// True when every character of the UTF-8 text has a Windows-1252 code.
bool fitsCp1252(std::string_view utf8);

// The Windows-1252 code of one Unicode code point, or -1 when it has none.
int cp1252Code(char32_t codePoint);

}  // namespace common
