#pragma once

#include <string>
#include <string_view>

namespace common {

// Upper case over the whole letter set the documents can hold (Windows-1252): a to z and the
// accented letters ("reunião" becomes "REUNIÃO"). ß and µ have no single upper-case letter
// there and stay as they are; bytes that are not valid UTF-8 are kept.
std::string upperCaseLetters(std::string_view utf8);

// Only a to z; accented letters keep their case.
std::string upperCaseAscii(std::string_view utf8);

}  // namespace common
