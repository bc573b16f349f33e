#pragma once

#include <string>
#include <string_view>

namespace catalog {

// The "mailto:" URI (RFC 6068) that addresses a message to an entry's two e-mail fields:
// "mailto:" directly followed by the addresses, separated by commas. A field may itself hold
// several addresses separated by commas; blanks around each are dropped and empty ones left
// out (both empty gives "mailto:", which opens a message without addressee). Every character
// an address may not carry as it is in a URI is percent-encoded (UTF-8 bytes).
std::string mailtoUri(std::string_view emailPrincipal, std::string_view emailSecundario);

}  // namespace catalog
