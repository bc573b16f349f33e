#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/core/CatalogEntry.h"
#include "common/Moment.h"

namespace interchange {

// A contact as other programs describe one (a CSV row, a vCard), before it becomes one of the
// catalog's 32-field entries. Texts are UTF-8, as they came.
struct ContactDraft {
    enum class Kind { Unknown, Home, Work, Mobile, Fax, Pager, Other };

    struct Phone {
        std::string value;
        Kind kind = Kind::Unknown;
    };
    struct Email {
        std::string value;
        Kind kind = Kind::Unknown;
        bool preferred = false;
    };
    struct Address {
        Kind kind = Kind::Unknown;
        std::string street;       // may start with a street type ("Rua", "Avenida")
        std::string street2;      // further lines, apartment, suite
        std::string neighborhood; // bairro
        std::string city, region, postalCode, country;
        bool empty() const;
    };

    std::string fullName;  // the name shown; built from the parts when empty
    std::string prefix, given, middle, family, suffix, nickname;
    std::string organization, department, jobTitle;
    bool company = false;  // the card says it is an organisation (vCard KIND:org)
    std::vector<Phone> phones;
    std::vector<Email> emails;
    std::vector<Address> addresses;
    std::string notes;
    std::string cpf, cnpj, stateRegistration, tradeName;
    std::string gender;  // "F"/"M" and the common spellings of female and male
    std::vector<std::string> contactPersons;
    // Values of columns or properties that have no field of their own ("URL: https://..."):
    // they go to the "EXTRA" field when it is free, else to the notes.
    std::vector<std::string> extras;

    bool hasPersonName() const;
    bool empty() const;  // nothing the catalog could hold
};

// The catalog entry for a draft:
// - a draft with no personal name but an organisation (or one marked as a company) is a
//   company named after the organisation; everyone else is a person, whose organisation goes
//   to the "EXTRA" field;
// - a person's primary address is the home address, a company's the work address; each
//   address takes the phones of its own kind, mobiles and others go first to the primary one;
//   a street that starts with a street type has it moved into the prefix field;
// - e-mails go to the address of their kind (a work e-mail to the commercial address, a home
//   one to the residential), the others to a free e-mail field, the preferred one first;
//   what finds no field of its own (more e-mails or phones, job title, department) is added to
//   the notes, so nothing is dropped;
// - CPF and CNPJ lose their punctuation (documentNumber); the registration date is `today`.
// Fields already set in `base` whose bit is in `taken` are left as they are (a file that names
// the exact field of a value, such as the program's own vCards, fills those first).
// Every text is made fit for the catalog file: characters Windows-1252 cannot hold become "?"
// (`replaced` is set), "|" and line breaks are replaced as the catalog writer does, control
// characters are dropped, and brackets and braces become parentheses; ";" stays, as the file
// holds it. A text longer than the entry window's field is cut where the window would cut it
// (`cut` counts the fields cut).
catalog::CatalogEntry toCatalogEntry(const ContactDraft& draft, common::Moment today, bool* replaced,
                                     catalog::CatalogEntry base = {},
                                     std::bitset<catalog::kFieldCount> taken = {}, int* cut = nullptr);

// The entry window's length limit of a field, in characters; 0 where it sets none.
std::size_t fieldLimit(catalog::Field f);

// A name as compared with the names a mapping knows: lower case, the accents of Portuguese
// letters taken off, "_" and tabs as blanks, runs of blanks as one, none at the ends.
std::string foldedText(std::string_view text);

// A text made fit for a catalog field (see above).
std::string catalogFieldText(std::string_view utf8, bool* replaced);

// The two-letter code of a Brazilian state from its code or its name, whatever the letter case
// and accents ("sao paulo", "São Paulo", "sp" give "SP"); empty when it is neither.
std::string brazilianStateCode(std::string_view text);

// A CPF or CNPJ as the catalog stores it: digits and letters only (the newer CNPJ holds
// letters), upper case; "123.456.789-09" gives "12345678909".
std::string documentNumber(std::string_view text);

}  // namespace interchange
