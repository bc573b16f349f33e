#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace catalog {

// The 32 positions of an entry, the same in memory, in the file and as list columns.
enum Field : int {
    Nome = 0,
    FisicaJuridica = 1,
    DeOnde = 2,
    CPF = 3,
    Sexo = 4,
    NomeFantasia = 5,
    InscricaoEst = 6,
    CGC = 7,
    Contato1 = 8,
    Contato2 = 9,
    ResidCom_P = 10,
    Prefixo_P = 11,
    Endereco_P = 12,
    Bairro_P = 13,
    Cidade_P = 14,
    UF_P = 15,
    CEP_P = 16,
    Fone1_P = 17,
    Fone2_P = 18,
    Email_P = 19,
    ResidCom_S = 20,
    Prefixo_S = 21,
    Endereco_S = 22,
    Bairro_S = 23,
    Cidade_S = 24,
    UF_S = 25,
    CEP_S = 26,
    Fone1_S = 27,
    Fone2_S = 28,
    Email_S = 29,
    Obs = 30,
    DtCadastro = 31,
};

constexpr std::size_t kFieldCount = 32;

// One person or company: 32 texts (UTF-8 in memory, Windows-1252 on disk). Flags and dates
// are texts too; an empty field is the empty text.
struct CatalogEntry {
    std::array<std::string, kFieldCount> fields{};

    std::string& operator[](Field f) { return fields[static_cast<std::size_t>(f)]; }
    const std::string& operator[](Field f) const { return fields[static_cast<std::size_t>(f)]; }

    // "0" is a company; anything else (an empty field too) counts as a person.
    bool isPerson() const { return (*this)[FisicaJuridica] != "0"; }

    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

// The list column caption of a position ("Nome", "F/J", ... "Data Cadastro").
std::string_view fieldCaption(std::size_t position);

}  // namespace catalog
