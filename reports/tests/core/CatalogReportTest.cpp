#include "reports/core/CatalogReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using reports::CatalogReportOptions;
using reports::FiltraDadosCadastro;

// An entry from its extended-format line ("|" before and after every field).
catalog::CatalogEntry entry(std::string_view line) {
    catalog::CatalogEntry e;
    std::size_t field = 0;
    line.remove_prefix(1);
    while (!line.empty() && field < catalog::kFieldCount) {
        const std::size_t bar = line.find('|');
        e.fields[field++] = std::string(line.substr(0, bar));
        line.remove_prefix(bar + 1);
    }
    return e;
}

catalog::CatalogDocument workedExample() {
    catalog::CatalogDocument doc;
    doc.add(entry("|ANA LIMA|1|Escola|12345678909|0||||||0|Rua|das Flores 10|Centro|Porto Alegre|RS|"
                  "90000-000|3333-4444||ana@exemplo.com.br|0||||Porto Alegre|RS|||||Prefere "
                  "ligação à tarde|15/03/1999|"));
    doc.add(entry("|ACME COMERCIO LTDA|0|||0|ACME|0960012345|11222333000181|JOSE||1|Av.|Brasil 500|"
                  "Centro|Porto Alegre|RS|90010-000|3222-1000|||0|Praça|XV 3|Centro Histórico|"
                  "Porto Alegre|RS|90020-000|||||02/01/2000|"));
    return doc;
}

const std::vector<std::string> kAnaHead = {"NOME:  ANA LIMA", "EXTRA: Escola"};
const std::vector<std::string> kAnaCpf = {"CPF:   12345678909", ""};
const std::vector<std::string> kAnaCompany = {"NOME FANTASIA:  ", "INSC. ESTADUAL: CGC/CNPJ:       ",
                                              "CONTATO 1:      ", "CONTATO 2:      ", ""};
const std::vector<std::string> kAnaPrimary = {"ENDEREÇO 1:",
                                              "  Rua das Flores 10  BAIRRO: Centro",
                                              "  CIDADE: Porto Alegre  UF: RS  CEP: 90000-000",
                                              "  FONE 1: 3333-4444",
                                              "  FONE 2: ",
                                              "  e-mail: ana@exemplo.com.br",
                                              ""};
const std::vector<std::string> kAnaSecondary = {"ENDEREÇO 2:", "     BAIRRO: ",
                                                "  CIDADE: Porto Alegre  UF: RS  CEP: ", "  FONE 1: ",
                                                "  FONE 2: ", "  e-mail: ", ""};
const std::vector<std::string> kAnaTail = {"Observação:     Prefere ligação à tarde", "Dt Cadastro:    15/03/1999",
                                           std::string(80, '-')};

const std::vector<std::string> kAcmeHead = {"NOME:  ACME COMERCIO LTDA", "EXTRA: "};
const std::vector<std::string> kAcmeCpf = {"CPF:   ", ""};
const std::vector<std::string> kAcmeCompany = {"NOME FANTASIA:  ACME",
                                               "INSC. ESTADUAL: 0960012345CGC/CNPJ:       11222333000181",
                                               "CONTATO 1:      JOSE", "CONTATO 2:      ", ""};
const std::vector<std::string> kAcmePrimary = {"ENDEREÇO 1:",
                                               "  Av. Brasil 500  BAIRRO: Centro",
                                               "  CIDADE: Porto Alegre  UF: RS  CEP: 90010-000",
                                               "  FONE 1: 3222-1000",
                                               "  FONE 2: ",
                                               "  e-mail: ",
                                               ""};
const std::vector<std::string> kAcmeSecondary = {"ENDEREÇO 2:",
                                                 "  Praça XV 3  BAIRRO: Centro Histórico",
                                                 "  CIDADE: Porto Alegre  UF: RS  CEP: 90020-000",
                                                 "  FONE 1: ",
                                                 "  FONE 2: ",
                                                 "  e-mail: ",
                                                 ""};
const std::vector<std::string> kAcmeTail = {"Observação:     ", "Dt Cadastro:    02/01/2000", std::string(80, '-')};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

CatalogReportOptions opts(bool fisica, bool juridica, bool ident = true, bool primario = true,
                          bool secundario = true, bool obs = true) {
    return {juridica, fisica, ident, primario, secundario, obs};
}

struct CatalogCase {
    const char* name;
    CatalogReportOptions options;
    std::vector<std::string> expected;
};

class CatalogReportTest : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(CatalogReportTest, WritesTheBlocksTheBoxesAskFor) {
    const auto lines = FiltraDadosCadastro(workedExample(), GetParam().options);
    EXPECT_EQ(lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogReportTest,
    ::testing::Values(
        CatalogCase{"FirstOptionsPersonsOnly", opts(true, false),
                    join({kAnaHead, kAnaCpf, kAnaPrimary, kAnaSecondary, kAnaTail})},
        CatalogCase{"CompaniesOnly", opts(false, true),
                    join({kAcmeHead, kAcmeCompany, kAcmePrimary, kAcmeSecondary, kAcmeTail})},
        // Both kinds: every entry gets both identification blocks, whatever its own kind.
        CatalogCase{"BothKindsBothBlocks", opts(true, true, true, false, false),
                    join({kAnaHead, kAnaCpf, kAnaCompany, kAnaTail, kAcmeHead, kAcmeCpf, kAcmeCompany,
                          kAcmeTail})},
        CatalogCase{"NoIdentificationNoAddresses", opts(true, true, false, false, false),
                    join({kAnaHead, kAnaTail, kAcmeHead, kAcmeTail})},
        CatalogCase{"NoObservationKeepsTheDate", opts(true, false, false, false, false, false),
                    join({kAnaHead, {"Dt Cadastro:    15/03/1999", std::string(80, '-')}})},
        CatalogCase{"NeitherKindIsEmpty", opts(false, false), {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Only "0" and "1" are kinds the boxes filter; an empty or odd kind is written whenever a
// kind box is checked.
TEST(CatalogReport, OtherKindsAreNeverSkipped) {
    catalog::CatalogDocument doc;
    doc.add(entry("|Sem tipo||"));
    doc.add(entry("|Tipo estranho|X|"));
    for (const auto& o : {opts(true, false, false, false, false), opts(false, true, false, false, false)}) {
        const auto lines = FiltraDadosCadastro(doc, o);
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "NOME:  Sem tipo");
        EXPECT_EQ(lines[5], "NOME:  Tipo estranho");
    }
}

TEST(CatalogReport, EmptyCatalogIsEmpty) {
    EXPECT_TRUE(FiltraDadosCadastro(catalog::CatalogDocument{}, opts(true, true)).empty());
}

}  // namespace
