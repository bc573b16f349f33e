#include <gtest/gtest.h>

#include "TestEntries.h"
#include "interchange/core/VCard.h"

namespace interchange {
namespace {

using namespace catalog;
using namespace interchange::test;

// The person and the company of the catalog file's worked example, as the catalog holds them.
CatalogEntry ana() {
    return entry({{Nome, "ANA LIMA"}, {FisicaJuridica, "1"}, {CPF, "12345678909"}, {Sexo, "0"},
                  {ResidCom_P, "0"}, {Prefixo_P, "Rua"}, {Endereco_P, "das Flores 10"}, {Bairro_P, "Centro"},
                  {Cidade_P, "Porto Alegre"}, {UF_P, "RS"}, {CEP_P, "90000-000"}, {Fone1_P, "3333-4444"},
                  {ResidCom_S, "0"}, {Cidade_S, "Porto Alegre"}, {UF_S, "RS"}},
                 "15/03/1999");
}
CatalogEntry acme() {
    return entry({{Nome, "ACME COMERCIO LTDA"}, {FisicaJuridica, "0"}, {Sexo, "0"}, {NomeFantasia, "ACME"},
                  {InscricaoEst, "0960012345"}, {CGC, "11222333000181"}, {Contato1, "JOSE"},
                  {ResidCom_P, "1"}, {Prefixo_P, "Av."}, {Endereco_P, "Brasil 500"}, {Bairro_P, "Centro"},
                  {Cidade_P, "Porto Alegre"}, {UF_P, "RS"}, {CEP_P, "90010-000"}, {Fone1_P, "3222-1000"},
                  {ResidCom_S, "0"}, {Cidade_S, "Porto Alegre"}, {UF_S, "RS"}},
                 "02/01/2000");
}

TEST(VCardExport, WorkedExamplePerson) {
    // The address line is longer than 75 octets and folds; the rest stands on single lines.
    const std::string expected =
        "BEGIN:VCARD\r\n"
        "VERSION:4.0\r\n"
        "KIND:individual\r\n"
        "FN:ANA LIMA\r\n"
        "N:LIMA;ANA;;;\r\n"
        "GENDER:F\r\n"
        "X-CPF:123.456.789-09\r\n"
        "ADR;TYPE=home;X-CAMPO=P;X-PREFIXO=Rua:;Centro;Rua das Flores 10;Porto Alegr\r\n"
        " e;RS;90000-000;\r\n"
        "TEL;VALUE=text;TYPE=home,voice;X-CAMPO=Fone1_P:3333-4444\r\n"
        "ADR;TYPE=home;X-CAMPO=S:;;;Porto Alegre;RS;;\r\n"
        "X-ALMANAQUIA-ENDERECOS:0;0\r\n"
        "X-ALMANAQUIA-CADASTRO:15/03/1999\r\n"
        "END:VCARD\r\n";
    EXPECT_EQ(exportVCards({ana()}), expected);
}

TEST(VCardExport, EscapingFoldingAndRoundTrip) {
    CatalogEntry odd = entry({{Nome, "Souza, Irmãos & Cia \\Ltda\\"}, {FisicaJuridica, "0"}, {ResidCom_P, "1"},
                              {Prefixo_P, "Praça"}, {Endereco_P, "da Sé 1"}, {Fone2_P, "só o segundo"},
                              {Contato2, "só a segunda"}, {Email_S, "b@x.com"}, {ResidCom_S, "0"},
                              {Obs, "Observação longa com acentuação: ção, ção, ção, ção, ção, ção, ção, ção, ção, "
                                    "ção, vírgulas, dois-pontos: e barra \\ invertida, até o fim."}},
                             "01/01/2001");
    const std::vector<CatalogEntry> catalog = {ana(), acme(), odd};
    const std::string text = exportVCards(catalog);
    // Every physical line is at most 75 octets and no fold splits a UTF-8 sequence.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 75u) << text.substr(start, end - start);
        // A folded line goes on with a blank; the byte after it never continues a letter.
        if (end + 3 < text.size() && text[end + 2] == ' ') {
            EXPECT_NE(static_cast<unsigned char>(text[end + 3]) & 0xC0, 0x80u) << text.substr(start, end - start);
        }
        start = end + 2;
    }
    const auto importedBack = importVCards(text, kToday);
    ASSERT_TRUE(importedBack.ok()) << importedBack.error().message;
    const ContactImport& back = *importedBack;
    EXPECT_TRUE(back.unreadLines.empty());
    EXPECT_FALSE(back.replacedCharacters);
    ASSERT_EQ(back.entries.size(), catalog.size());
    for (std::size_t i = 0; i < catalog.size(); ++i) EXPECT_TRUE(sameEntry(back.entries[i], catalog[i])) << i;
}

TEST(VCardImport, PhoneExportInVersion3And21) {
    const auto imported = importVCards(readData("phone_contacts.vcf"), kToday);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const ContactImport& r = *imported;
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "Carlos Eduardo Silva"}, {FisicaJuridica, "1"}, {DeOnde, "Empresa X"}, {ResidCom_P, "0"},
        {Prefixo_P, "Rua"}, {Endereco_P, "Augusta, 1500, apto 41"}, {Cidade_P, "São Paulo"}, {UF_P, "SP"},
        {CEP_P, "01304-001"}, {Fone1_P, "(11) 3456-7890"}, {Fone2_P, "+55 11 98765-4321"},
        {Email_P, "carlos@gmail.com"}, {ResidCom_S, "1"}, {Fone1_S, "(11) 3456-0000 (fax)"},
        {Email_S, "carlos.silva@empresa.com.br"},
        {Obs, "Amigo do trabalho Torce pro Corinthians, sempre. Cargo: Representante. Departamento: Vendas"}})));
    EXPECT_TRUE(sameEntry(r.entries[1], entry({
        {Nome, "Farmácia Popular"}, {FisicaJuridica, "0"}, {CGC, "11222333000181"}, {ResidCom_P, "1"},
        {Prefixo_P, "Av."}, {Endereco_P, "Ipiranga 200"}, {Cidade_P, "São Paulo"}, {UF_P, "SP"},
        {CEP_P, "01046-010"}, {Fone1_P, "(11) 5555-1212"}, {ResidCom_S, "0"}})));
    // vCard 2.1: quoted-printable in Latin-1, a soft line break, bare parameter types.
    EXPECT_TRUE(sameEntry(r.entries[2], entry({
        {Nome, "João Araújo"}, {FisicaJuridica, "1"}, {ResidCom_P, "0"}, {ResidCom_S, "1"},
        {Fone1_P, "+5521999990000"}, {Obs, "Primeira linha Segunda linha muito longa que continua aqui"}})));
    // The line without a colon, and the card holding only a photo.
    EXPECT_EQ(r.unreadLines, (std::vector<int>{28, 37}));
}

TEST(VCardImport, Rfc6350Card) {
    const ContactImport r = importVCards(readData("rfc6350.vcf"), kToday).value();
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "Beatriz Gonçalves"}, {FisicaJuridica, "1"}, {Sexo, "0"}, {ResidCom_P, "1"}, {Prefixo_P, "Rua"},
        {Endereco_P, "Felipe Schmidt, 300"}, {Cidade_P, "Florianópolis"}, {UF_P, "SC"}, {CEP_P, "88010-000"},
        {Fone1_P, "+55-48-3222-1111"}, {Fone2_P, "+55-48-99876-5432"}, {Email_P, "beatriz@clinica.med.br"},
        {ResidCom_S, "1"}, {Email_S, "bia@exemplo.org"},
        {Obs, "Atende às terças e quintas; consultório no 3º andar"}})));
    EXPECT_TRUE(r.unreadLines.empty());
}

TEST(VCardImport, EncodingsAndALetterSplitByAFold) {
    // "Gonçalves" folded between the two bytes of "ç", as simple writers do.
    const ContactImport split = importVCards("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Gon\xC3\r\n \xA7" "alves\r\nEND:VCARD\r\n", kToday).value();
    ASSERT_EQ(split.entries.size(), 1u);
    EXPECT_EQ(split.entries[0][Nome], "Gonçalves");
    // A 3.0 card in Windows-1252 beside a UTF-8 one, and a byte-order mark.
    const ContactImport mixed = importVCards(
        "\xEF\xBB\xBF" "BEGIN:VCARD\r\nFN:Jo\xE3o\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Jos\xC3\xA9\r\nEND:VCARD\r\n", kToday).value();
    ASSERT_EQ(mixed.entries.size(), 2u);
    EXPECT_EQ(mixed.entries[0][Nome], "João");
    EXPECT_EQ(mixed.entries[1][Nome], "José");
}

TEST(VCardImport, FilesWithoutCardsAndStrayLines) {
    EXPECT_FALSE(importVCards("", kToday).ok());
    EXPECT_FALSE(importVCards("Nome,E-mail\r\nAna,ana@x\r\n", kToday).ok());
    // Lines outside a card, an END without BEGIN, a nested card (2.1 AGENT) passed over, and a
    // card cut short by the end of the file.
    const ContactImport r = importVCards(
        "lixo\r\nBEGIN:VCARD\r\nFN:Um\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Dentro\r\nEND:VCARD\r\nEND:VCARD\r\n"
        "END:VCARD\r\nBEGIN:VCARD\nFN:Dois\n",
        kToday).value();
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0][Nome], "Um");
    EXPECT_EQ(r.entries[1][Nome], "Dois");
    EXPECT_EQ(r.unreadLines, (std::vector<int>{1, 9}));
}

}  // namespace
}  // namespace interchange

namespace interchange {
namespace {

using namespace catalog;
using namespace interchange::test;

std::string card(const std::string& lines, const char* version = "3.0") {
    return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\n" + lines + "END:VCARD\r\n";
}

TEST(VCardImport, CardsOtherProgramsWriteComeInWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        Field field;
        const char* value;
    } cases[] = {
        {"only a nickname", card("NICKNAME:Zeca\r\n"), Nome, "Zeca"},
        {"only an organisation", card("ORG:Padaria Sol\r\n"), Nome, "Padaria Sol"},
        {"only an e-mail", card("EMAIL:so@example.com\r\n"), Email_P, "so@example.com"},
        {"only an e-mail, listed by it", card("EMAIL:so@example.com\r\n"), Nome, "so@example.com"},
        {"CR CR LF line ends", "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nFN:Duplo\r\r\nEND:VCARD\r\r\n", Nome, "Duplo"},
        {"2.1 in ISO-8859-2", card("FN;CHARSET=ISO-8859-2:Wojciech \xA3uk\xB1szewski\r\n", "2.1"), Nome,
         "Wojciech ?uk?szewski"},
        {"2.1 in Windows-1252", card("FN;CHARSET=WINDOWS-1252:Jo\xE3o\r\n", "2.1"), Nome, "João"},
        {"2.1 backslashes are letters", card("NOTE:C:\\novo\\tabela, 2\\;3\r\n", "2.1"), Obs, "C:\\novo\\tabela, 2;3"},
        {"3.0 backslashes escape", card("NOTE:linha\\ncom \\, e \\;\r\n"), Obs, "linha com , e ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto imported = importVCards(c.bytes, kToday);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        const ContactImport& r = *imported;
        EXPECT_TRUE(r.unreadLines.empty());
        ASSERT_EQ(r.entries.size(), 1u);
        EXPECT_EQ(r.entries[0][c.field], c.value);
    }
    // Letters the catalog cannot hold are said once.
    EXPECT_TRUE(importVCards(cases[5].bytes, kToday)->replacedCharacters);
}

// Catalog -> vCard -> catalog keeps every field as it was, ";" and an empty date included, and
// the numbers leave with their punctuation; a company carries no GENDER.
TEST(VCardExport, RoundTripKeepsWhatOtherProgramsWouldLose) {
    CatalogEntry person = ana();
    person[Obs] = "ligar; depois";
    person[DtCadastro] = "";
    person[Prefixo_P] = "R:1";  // a parameter value holding ":" (quoted on the way out)
    CatalogEntry company = acme();
    const std::string out = exportVCards({person, company});
    EXPECT_NE(out.find("X-CPF:123.456.789-09\r\n"), std::string::npos);
    EXPECT_NE(out.find("X-CNPJ:11.222.333/0001-81\r\n"), std::string::npos);
    EXPECT_NE(out.find("X-PREFIXO=\"R:1\""), std::string::npos);
    const std::size_t companyCard = out.find("KIND:org");
    ASSERT_NE(companyCard, std::string::npos);
    EXPECT_EQ(out.find("GENDER", companyCard), std::string::npos);

    const ContactImport back = importVCards(out, kToday).value();
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_TRUE(sameEntry(back.entries[0], person));
    EXPECT_TRUE(sameEntry(back.entries[1], company));
    EXPECT_EQ(exportVCards(back.entries), out);
}

TEST(VCardImport, LimitsRefuseTheWholeFile) {
    const auto r = importVCards(card("NOTE:" + std::string(kMaxVCardLineBytes + 1, 'x') + "\r\n"), kToday);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "Uma linha do arquivo passa de 16 MB; um arquivo de contatos não tem linhas assim, e nada foi importado.");
}

}  // namespace
}  // namespace interchange
