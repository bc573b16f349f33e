#include "catalog/core/CatalogEntry.h"

namespace catalog {

namespace {
constexpr std::array<std::string_view, kFieldCount> kCaptions = {
    "Nome",   "F/J",    "Extra",  "CPF",    "Sexo",   "N. Fantasia", "Insc. Est.", "CGC",
    "Contato 1", "Contato 2", "R/C", "Pref", "End", "Bairro", "Cidade", "UF",
    "CEP",    "Fone 1", "Fone 2", "e-mail", "R/C",    "Pref",   "End",        "Bairro",
    "Cidade", "UF",     "CEP",    "Fone 1", "Fone 2", "e-mail", "Obs",        "Data Cadastro",
};
}  // namespace

std::string_view fieldCaption(std::size_t position)
{
    return position < kFieldCount ? kCaptions[position] : std::string_view{};
}

}  // namespace catalog
