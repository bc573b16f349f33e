#pragma once

#include <string>
#include <string_view>

namespace interchange {

// Appends one content line of an iCalendar or vCard file and its CR LF, folded at 75 octets
// (RFC 5545 3.1, RFC 6350 3.2) and never inside a UTF-8 sequence.
void appendFoldedLine(std::string& out, std::string_view line);

}  // namespace interchange
