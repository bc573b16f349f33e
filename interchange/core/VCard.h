#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/core/CatalogEntry.h"
#include "common/Moment.h"
#include "interchange/core/ContactImport.h"

namespace interchange {

// vCard files (RFC 6350 version 4.0, RFC 2426 version 3.0 as phones and mail programs write
// them, and the 2.1 quoted-printable lines older phones still send).
//
// Import: every card becomes an entry through ContactDraft (see there for the mapping). Lines
// are unfolded, values unescaped, several values of one property kept. Properties this program
// writes with an X-CAMPO parameter (and the X-ALMANAQUIA- properties) go back to the exact field
// they came from, so an exported catalog imports into the same entries.
common::Result<ContactImport> importVCards(std::string_view bytes, common::Moment today);

// The whole catalog as vCard 4.0: one card per entry, in order; UTF-8, CR LF, lines folded at
// 75 octets. CPF and CNPJ travel as X-CPF and X-CNPJ; catalog fields without a standard
// property as X-ALMANAQUIA- properties, which other programs keep or ignore.
std::string exportVCards(const std::vector<catalog::CatalogEntry>& entries);

}  // namespace interchange
