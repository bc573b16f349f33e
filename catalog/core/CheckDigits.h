#pragma once

#include <string>
#include <string_view>

namespace catalog {

// What the check buttons look at: the digits of the typed text, in order (for the CNPJ
// also the upper-case letters A to Z that alphanumeric numbers carry in their first 12
// positions).
std::string cpfCharacters(std::string_view typed);
std::string cnpjCharacters(std::string_view typed);

// The published check-digit rules. Fewer than 11 (14) characters is not valid; characters
// beyond the 11th (14th) are ignored. Repeated digits get no special treatment.
bool cpfValido(std::string_view digits);
// All-digit numbers by the classic rule; letters A-Z in the first 12 positions count as
// their ASCII code minus 48, the check digits themselves must be digits.
bool cnpjValido(std::string_view characters);

}  // namespace catalog
