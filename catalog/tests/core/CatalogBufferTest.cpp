#include <gtest/gtest.h>

#include "TestFiles.h"
#include "catalog/core/CatalogBuffer.h"
#include "common/Moment.h"

namespace catalog {
namespace {

using agenda::test::dataFile;
using agenda::test::readFile;
using agenda::test::sameLines;

}  // namespace

// Failures name the fields rather than dumping bytes.
void PrintTo(const CatalogEntry& e, std::ostream* os) {
    for (const std::string& f : e.fields) *os << '|' << f;
    *os << '|';
}

namespace {

common::Moment day(int y, int m, int d) { return *common::encodeDate(y, m, d); }

CatalogEntry entryOf(std::initializer_list<std::pair<Field, const char*>> values) {
    CatalogEntry e;
    for (const auto& [f, v] : values) e[f] = v;
    return e;
}

// The person and the company of the worked example, field by field.
CatalogDocument workedExample() {
    CatalogDocument doc;
    doc.add(entryOf({{Nome, "ANA LIMA"}, {FisicaJuridica, "1"}, {CPF, "12345678909"}, {Sexo, "0"},
                     {ResidCom_P, "0"}, {Prefixo_P, "Rua"}, {Endereco_P, "das Flores 10"},
                     {Bairro_P, "Centro"}, {Cidade_P, "Porto Alegre"}, {UF_P, "RS"},
                     {CEP_P, "90000-000"}, {Fone1_P, "3333-4444"}, {ResidCom_S, "0"},
                     {Cidade_S, "Porto Alegre"}, {UF_S, "RS"}, {DtCadastro, "15/03/1999"}}));
    doc.add(entryOf({{Nome, "ACME COMERCIO LTDA"}, {FisicaJuridica, "0"}, {Sexo, "0"},
                     {NomeFantasia, "ACME"}, {InscricaoEst, "0960012345"}, {CGC, "11222333000181"},
                     {Contato1, "JOSE"}, {ResidCom_P, "1"}, {Prefixo_P, "Av."},
                     {Endereco_P, "Brasil 500"}, {Bairro_P, "Centro"}, {Cidade_P, "Porto Alegre"},
                     {UF_P, "RS"}, {CEP_P, "90010-000"}, {Fone1_P, "3222-1000"}, {ResidCom_S, "0"},
                     {Cidade_S, "Porto Alegre"}, {UF_S, "RS"}, {DtCadastro, "02/01/2000"}}));
    return doc;
}

TEST(CatalogBuffer, WritesTheWorkedExampleByteForByte) {
    EXPECT_TRUE(sameLines(writeBuffer(workedExample(), day(2000, 5, 20)), readFile(dataFile("worked_example.txt"))));
}

TEST(CatalogBuffer, ReadsTheWorkedExampleBack) {
    const BufferContents c = readBuffer(readFile(dataFile("worked_example.txt")));
    ASSERT_TRUE(c.headerValid);
    EXPECT_TRUE(c.extended);
    EXPECT_EQ(c.password, "");
    EXPECT_EQ(c.lastUpdateText, "20/05/2000");
    EXPECT_TRUE(c.irregularLines.empty());
    EXPECT_EQ(c.entries, workedExample().entries);
    EXPECT_TRUE(c.entries[0].isPerson());
    EXPECT_FALSE(c.entries[1].isPerson());
}

TEST(CatalogBuffer, EmptyCatalogIsTheFourHeadLines) {
    CatalogDocument doc;
    doc.password = "SEGREDO";
    const std::string bytes = writeBuffer(doc, day(2026, 12, 7));
    EXPECT_EQ(bytes, std::string(kExtendedHeader) + "\r\n" + std::string(61, '-') +
                         "\r\nSENHA=SEGREDO;\r\n" + std::string(49, '-') + "[07/12/2026]\r\n");
    const BufferContents back = readBuffer(bytes);
    EXPECT_TRUE(back.headerValid);
    EXPECT_EQ(back.password, "SEGREDO");
    EXPECT_TRUE(back.entries.empty());
}

TEST(CatalogBuffer, AccentedLettersAreOneByteOnDiskAndComeBack) {
    CatalogDocument doc;
    doc.add(entryOf({{Nome, "JOÃO AÇAÍ"}, {Obs, "Praça São João"}}));
    const std::string bytes = writeBuffer(doc, day(2026, 1, 2));
    EXPECT_NE(bytes.find("|JO\xC3" "O A\xC7" "A\xCD|"), std::string::npos);
    EXPECT_EQ(readBuffer(bytes).entries, doc.entries);
}

TEST(CatalogBuffer, HeaderDecidesTheFormatOrRefuses) {
    const std::string rest = "\r\n---\r\nSENHA=ABC;\r\n---[01/02/2003]\r\n";
    struct Row { const char* header; bool valid; bool extended; };
    for (const Row& r : {Row{kExtendedHeader, true, true}, Row{kShortHeader, true, false},
                         Row{"big Catalogo - Koralis Informatica Importacao e Exportacao LTDA", false, false},
                         Row{"Catalogo - Koralis Informatica Importacao e Exportacao LTDA ", false, false},
                         Row{"", false, false}}) {
        const BufferContents c = readBuffer(std::string(r.header) + rest);
        EXPECT_EQ(c.headerValid, r.valid) << '"' << r.header << '"';
        EXPECT_EQ(c.extended, r.extended) << r.header;
        if (r.valid) {
            EXPECT_EQ(c.password, "ABC");
            EXPECT_EQ(c.lastUpdateText, "01/02/2003");
        } else {
            EXPECT_TRUE(c.password.empty());
        }
    }
    EXPECT_FALSE(readBuffer("").headerValid);
}

TEST(CatalogBuffer, PasswordAndDateLinesByTheTextBetweenRule) {
    struct Row { const char* line3; const char* password; const char* line4; const char* date; };
    for (const Row& r : {Row{"SENHA=;", "", "---[]", ""},
                         Row{"SENHA=AB=C;D", "AB=C", "[x]y]", "x"},
                         Row{"SEMIGUAL;", "SEMIGUAL", "sem colchete", "sem colchete"},
                         Row{"SENHA=SEMFIM", "SEMFIM", "---[05/06/2007", "05/06/2007"}}) {
        const BufferContents c = readBuffer(std::string(kExtendedHeader) + "\r\n-\r\n" + r.line3 + "\r\n" + r.line4 + "\r\n");
        EXPECT_EQ(c.password, r.password) << r.line3;
        EXPECT_EQ(c.lastUpdateText, r.date) << r.line4;
    }
}

struct LineCase {
    const char* name;
    const char* line;
    std::vector<std::pair<Field, const char*>> fields;  // every other field empty
    bool regular;
};

class ExtendedLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ExtendedLine, Fields) {
    const LineCase& c = GetParam();
    bool regular = false;
    const CatalogEntry e = readExtendedLine(c.line, &regular);
    CatalogEntry expected;
    for (const auto& [f, v] : c.fields) expected[f] = v;
    EXPECT_EQ(e, expected);
    EXPECT_EQ(regular, c.regular);
}

const std::string k32Bars = "|" + std::string(32, '|');
const std::string kOverLong = "|" + [] {
    std::string s;
    for (int i = 0; i < 34; ++i) s += "f" + std::to_string(i) + "|";
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, ExtendedLine,
    ::testing::Values(
        LineCase{"TwoFieldsCountAsPerson", "|a|b|", {{Nome, "a"}, {FisicaJuridica, "b"}}, true},
        LineCase{"EmptyLineAllEmpty", "", {}, true},
        LineCase{"ThirtyThreeBarsAllEmpty", k32Bars.c_str(), {}, true},
        LineCase{"OnlyTheFinalBar", "|", {}, true},
        // Lines a save writes back whole are read without a note.
        // No leading "|": the text before the first "|" is the name, nothing is dropped.
        LineCase{"NoLeadingBar", "ANA|1|x|", {{Nome, "ANA"}, {FisicaJuridica, "1"}, {DeOnde, "x"}}, true},
        // A last field without its "|" keeps its text.
        LineCase{"NoClosingBar", "|ANA|0|fim", {{Nome, "ANA"}, {FisicaJuridica, "0"}, {DeOnde, "fim"}}, true},
        LineCase{"NoBarAtAll", "texto solto", {{Nome, "texto solto"}}, true},
        LineCase{"BlanksKept", "| a |  |", {{Nome, " a "}, {FisicaJuridica, "  "}}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CatalogBuffer, OverLongLineKeepsExactlyThe32FieldsInOrder) {
    bool regular = true;
    const CatalogEntry e = readExtendedLine(kOverLong, &regular);
    EXPECT_FALSE(regular);
    for (std::size_t i = 0; i < kFieldCount; ++i) EXPECT_EQ(e.fields[i], "f" + std::to_string(i));
}

class ShortLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ShortLine, Fields) {
    const LineCase& c = GetParam();
    bool regular = false;
    const CatalogEntry e = readShortLine(c.line, &regular);
    CatalogEntry expected;
    for (const auto& [f, v] : c.fields) expected[f] = v;
    EXPECT_EQ(e, expected);
    EXPECT_EQ(regular, c.regular);
    EXPECT_TRUE(e.isPerson());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortLine,
    ::testing::Values(
        LineCase{"WorkedExample", "{ANA LIMA><3333-4444;}", {{Nome, "ANA LIMA"}, {Fone1_P, "3333-4444"}}, true},
        LineCase{"AllFour", "{JOSE>jose@x.com<51 3333;liga cedo}",
                 {{Nome, "JOSE"}, {Email_P, "jose@x.com"}, {Fone1_P, "51 3333"}, {Obs, "liga cedo"}}, true},
        LineCase{"EmptyLine", "", {}, true},
        LineCase{"NoClosingBrace", "{ANA><1;nota", {{Nome, "ANA"}, {Fone1_P, "1"}, {Obs, "nota"}}, true},
        LineCase{"NameOnly", "{SO NOME", {{Nome, "SO NOME"}}, true},
        // Text a save would not write back: before the "{", after the "}", or shared by two fields.
        LineCase{"TextBeforeTheBrace", "x{ANA><1;n}", {{Nome, "ANA"}, {Fone1_P, "1"}, {Obs, "n"}}, false},
        LineCase{"TextAfterTheBrace", "{ANA><1;n}resto", {{Nome, "ANA"}, {Fone1_P, "1"}, {Obs, "n"}}, false},
        LineCase{"SemicolonBeforeTheLess", "{ANA>a;b<c}", {{Nome, "ANA"}, {Email_P, "a;b"}, {Fone1_P, "c}"}, {Obs, "b<c"}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CatalogBuffer, ShortFormatBufferReadsPersonsAndNotesIrregularLines) {
    const std::string bytes = std::string(kShortHeader) +
                              "\r\n-\r\nSENHA=;\r\n-[01/01/1998]\r\n{ANA LIMA><3333-4444;}\r\n{X\r\n\r\nx{Y><;}\r\n";
    const BufferContents c = readBuffer(bytes);
    ASSERT_TRUE(c.headerValid);
    EXPECT_FALSE(c.extended);
    ASSERT_EQ(c.entries.size(), 4u);
    EXPECT_EQ(c.entries[0][Nome], "ANA LIMA");
    EXPECT_EQ(c.entries[0][Fone1_P], "3333-4444");
    EXPECT_EQ(c.entries[1][Nome], "X");
    EXPECT_EQ(c.entries[2], CatalogEntry{});
    EXPECT_EQ(c.entries[3][Nome], "Y");
    EXPECT_EQ(c.irregularLines, std::vector<int>{8});  // the "x" before the brace would be lost
}

TEST(CatalogBuffer, EntryLinesAreNumberedFromLineFiveWithLfOrCrLf) {
    const std::string bytes = std::string(kExtendedHeader) + "\n-\nSENHA=;\n-[]\n|a|\n\r\nsem barra\n|b\r|\n" + kOverLong + "\n";
    const BufferContents c = readBuffer(bytes);
    ASSERT_EQ(c.entries.size(), 5u);
    EXPECT_EQ(c.entries[1], CatalogEntry{});
    EXPECT_EQ(c.entries[2][Nome], "sem barra");
    // A lone CR is text, not a line end.
    EXPECT_EQ(c.entries[3][Nome], "b\r");
    EXPECT_EQ(c.irregularLines, std::vector<int>{9});  // only the line whose fields pass 32
}

TEST(CatalogBuffer, BarsAndLineBreaksNeverReachTheFile) {
    CatalogDocument doc;
    doc.add(entryOf({{Nome, "A|B"}, {Obs, "linha 1\r\nlinha 2\nlinha 3\rfim"}, {DtCadastro, "01/01/2001"}}));
    const std::string bytes = writeBuffer(doc, day(2026, 1, 1));
    const BufferContents back = readBuffer(bytes);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_TRUE(back.irregularLines.empty());
    EXPECT_EQ(back.entries[0][Nome], "A\xC2\xA6" "B");
    EXPECT_EQ(back.entries[0][Obs], "linha 1 linha 2 linha 3 fim");
    EXPECT_EQ(back.entries[0][DtCadastro], "01/01/2001");
}

}  // namespace
}  // namespace catalog
