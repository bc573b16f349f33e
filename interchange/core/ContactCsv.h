#pragma once

#include <string_view>

#include "common/Moment.h"
#include "interchange/core/ContactImport.h"

namespace interchange {

// Contacts from the CSV files that webmail contact managers and desktop mail programs export
// (Google Contacts in its old and new layouts, Outlook and Outlook.com in English and
// Portuguese, Thunderbird, and plain lists with columns such as "Nome", "E-mail", "Telefone").
// The header row is found among the first lines by the column names it holds; the text may be
// UTF-8 (with or without a byte-order mark), UTF-16 with a mark, or Windows-1252; fields are
// separated by commas, semicolons or tabs. Google's " ::: " between several values of one cell
// is read as several values. Each row becomes a draft (ContactDraft.h) and then an entry.
common::Result<ContactImport> importContactsCsv(std::string_view bytes, common::Moment today);

}  // namespace interchange
