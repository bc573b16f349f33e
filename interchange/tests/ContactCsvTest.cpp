#include <gtest/gtest.h>

#include "TestEntries.h"
#include "common/Cp1252.h"
#include "interchange/core/ContactCsv.h"
#include "interchange/core/CsvReader.h"

namespace interchange {
namespace {

using namespace catalog;

using namespace interchange::test;

TEST(CsvReader, QuotesLineBreaksAndDelimiters) {
    const auto records = readCsv("a,\"b,\"\"c\"\"\",d\r\n\"multi\nline\",x\rlast,\n", ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b,\"c\"", "d"}));
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"multi\nline", "x"}));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"last", ""}));
    EXPECT_EQ(records[2].line, 4);

    const auto broken = readCsv("a,b\n\"never closed,c\nd,e\n", ',');
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_TRUE(broken[1].broken);

    EXPECT_EQ(detectDelimiter("Nome;Telefone;\"a,b\"\n1,2,3,4"), ';');
    EXPECT_EQ(detectDelimiter("Name,E-mail\n"), ',');
    EXPECT_EQ(detectDelimiter("Nome\tE-mail\n"), '\t');
    EXPECT_EQ(detectDelimiter("sep=;\r\nName,E-mail,Phone\r\n"), ';');
    EXPECT_EQ(readCsv("sep=;\r\nName;E-mail\r\n", ';')[0].line, 2);
}

TEST(ContactCsv, GoogleContacts) {
    const auto imported = importContactsCsv(readData("google_contacts.csv"), kToday);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const ContactImport& r = *imported;
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "Ana Lima"}, {FisicaJuridica, "1"}, {DeOnde, "ACME"}, {ResidCom_P, "0"},
        {Prefixo_P, "Rua"}, {Endereco_P, "das Flores, 10"}, {Cidade_P, "Porto Alegre"}, {UF_P, "RS"},
        {CEP_P, "90000-000"}, {Fone1_P, "(51) 3333-4444"}, {Fone2_P, "+55 51 99999-1234"},
        {Email_P, "ana@exemplo.com.br"}, {ResidCom_S, "1"}, {Email_S, "ana.lima@acme.com.br"},
        {Obs, "Prima da Júlia, ligar à noite. Cargo: Gerente"}})));
    EXPECT_TRUE(sameEntry(r.entries[1], entry({
        {Nome, "Padaria Pão Quente"}, {FisicaJuridica, "0"}, {ResidCom_P, "1"}, {Prefixo_P, "Av."},
        {Endereco_P, "Paulista 1000"}, {Cidade_P, "São Paulo"}, {UF_P, "SP"}, {CEP_P, "01310-100"},
        {Fone1_P, "(11) 3222-1000"}, {Email_P, "contato@paoquente.com.br"}, {ResidCom_S, "0"}})));
    // Several values in one cell, and letters Windows-1252 has no code for.
    EXPECT_TRUE(sameEntry(r.entries[2], entry({
        {Nome, "?ukasz Nowak"}, {FisicaJuridica, "1"}, {ResidCom_P, "0"}, {ResidCom_S, "1"},
        {Fone1_P, "+48 600 100 200"}, {Fone2_P, "+48 600 100 201"}, {Email_P, "lukasz@example.pl"},
        {Email_S, "nowak@firma.pl"}, {Obs, "Conheci em Kraków ?. Outros e-mails: l.nowak@example.com"}})));
    EXPECT_TRUE(r.replacedCharacters);
    // The photo-only row starts on line 9: the first contact's quoted notes and address span six.
    EXPECT_EQ(r.unreadLines, (std::vector<int>{9}));
}

TEST(ContactCsv, OutlookInWindows1252) {
    const auto imported = importContactsCsv(readData("outlook.csv"), kToday);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const ContactImport& r = *imported;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "José Conceição"}, {FisicaJuridica, "1"}, {DeOnde, "Construtora Ávila Ltda"}, {Sexo, "1"},
        {ResidCom_P, "0"}, {Prefixo_P, "Rua"}, {Endereco_P, "Ipiranga 45, apto 302"}, {Cidade_P, "Canoas"},
        {UF_P, "RS"}, {CEP_P, "92000-000"}, {Fone1_P, "(51) 3472-0000"}, {Fone2_P, "(51) 98888-7777"},
        {Email_P, "jose@avila.com.br"}, {ResidCom_S, "1"}, {Prefixo_S, "Av."}, {Endereco_S, "Brasil 500"},
        {Cidade_S, "Porto Alegre"}, {UF_S, "RS"}, {CEP_S, "90010-000"}, {Fone1_S, "(51) 3222-1000"},
        {Fone2_S, "(51) 3222-1001 (fax)"}, {Obs, "Obra da rua 7. Cargo: Engenheiro. Initials: J.C."}})));
    EXPECT_TRUE(sameEntry(r.entries[1], entry({
        {Nome, "Ótica Visão"}, {FisicaJuridica, "0"}, {ResidCom_P, "1"}, {Prefixo_P, "Rua"},
        {Endereco_P, "XV de Novembro 300"}, {Cidade_P, "Curitiba"}, {UF_P, "PR"}, {Fone1_P, "(41) 3333-2222"},
        {Email_P, "vendas@oticavisao.com.br"}, {ResidCom_S, "0"}})));
    EXPECT_FALSE(r.replacedCharacters);
    EXPECT_EQ(r.unreadLines, (std::vector<int>{4}));
}

TEST(ContactCsv, Thunderbird) {
    const auto imported = importContactsCsv(readData("thunderbird.csv"), kToday);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const ContactImport& r = *imported;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "Márcia Souza"}, {FisicaJuridica, "1"}, {DeOnde, "Banco Carioca"}, {ResidCom_P, "0"},
        {Prefixo_P, "Trav."}, {Endereco_P, "do Ouvidor 12"}, {Cidade_P, "Rio de Janeiro"}, {UF_P, "RJ"},
        {CEP_P, "20040-030"}, {Fone1_P, "(21) 2555-6666"}, {Fone2_P, "(21) 97777-8888"},
        {Email_P, "marcia@correio.com.br"}, {ResidCom_S, "1"}, {Prefixo_S, "Rua"},
        {Endereco_S, "da Assembleia 10, sala 501"}, {Cidade_S, "Rio de Janeiro"}, {UF_S, "RJ"},
        {CEP_S, "20011-000"}, {Fone1_S, "(21) 2222-3333"}, {Email_S, "marcia.souza@trabalho.com.br"},
        {Obs, "Aniversário em março"}})));
    EXPECT_TRUE(sameEntry(r.entries[1], entry({
        {Nome, "Suporte Técnico"}, {FisicaJuridica, "1"}, {ResidCom_P, "0"}, {ResidCom_S, "1"},
        {Email_P, "suporte@provedor.net"}})));
    EXPECT_TRUE(r.unreadLines.empty());
}

TEST(ContactCsv, PortugueseListWithSemicolonsAndATitleLineAboveTheHeader) {
    const auto imported = importContactsCsv(readData("lista_excel.csv"), kToday);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const ContactImport& r = *imported;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "Antônio Carlos Pereira"}, {FisicaJuridica, "1"}, {CPF, "52998224725"}, {ResidCom_P, "0"},
        {Prefixo_P, "Praça"}, {Endereco_P, "da Liberdade 1"}, {Bairro_P, "Funcionários"},
        {Cidade_P, "Belo Horizonte"}, {UF_P, "MG"}, {CEP_P, "30140-010"}, {Fone1_P, "(31) 3333-1111"},
        {Fone2_P, "(31) 99999-0000"}, {Email_P, "antonio@exemplo.com.br"}, {ResidCom_S, "1"},
        {Obs, "cliente; desde 2001"}})));
    EXPECT_TRUE(sameEntry(r.entries[1], entry({
        {Nome, "Açougue Boi Gordo ME"}, {FisicaJuridica, "0"}, {CGC, "11222333000181"}, {ResidCom_P, "1"},
        {Cidade_P, "Contagem"}, {UF_P, "MG"}, {Fone1_P, "(31) 3444-2222"}, {ResidCom_S, "0"}})));
    // The blank row says nothing; a CPF without digits and text past the last column are not read.
    EXPECT_EQ(r.unreadLines, (std::vector<int>{6, 7}));
}

TEST(ContactCsv, EncodingsAgreeOnTheSameText) {
    const std::string utf8 = "Nome,E-mail\r\nJoão Araújo,joao@exemplo.com.br\r\n";
    const std::string cp1252 = common::utf8ToCp1252(utf8);
    std::string utf16 = "\xFF\xFE";
    for (unsigned char c : cp1252) {  // every character here is below U+0100
        utf16 += static_cast<char>(c);
        utf16 += '\0';
    }
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, cp1252, utf16}) {
        const ContactImport r = importContactsCsv(bytes, kToday).value();
        ASSERT_EQ(r.entries.size(), 1u);
        EXPECT_EQ(r.entries[0][Nome], "João Araújo");
        EXPECT_EQ(r.entries[0][Email_P], "joao@exemplo.com.br");
        EXPECT_FALSE(r.replacedCharacters);
    }
}

TEST(ContactCsv, FilesWithoutAContactHeaderAreRefused) {
    for (const std::string bytes : {"", "1,2,3\n4,5,6\n", "Produto,Preço\nPão,1.50\n",
                                    "BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA\r\n"}) {
        const auto r = importContactsCsv(bytes, kToday);
        EXPECT_FALSE(r.ok()) << bytes;
    }
}

TEST(ContactCsv, ValuesThatWouldBreakTheCatalogFileAreMadeSafe) {
    const ContactImport r = importContactsCsv("Name,Notes\r\n\"A|B\",\"um\r\ndois\"\r\n\"unclosed,x\r\n", kToday).value();
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0][Nome], "A¦B");
    EXPECT_EQ(r.entries[0][Obs], "um dois");
    EXPECT_EQ(r.unreadLines, (std::vector<int>{4}));  // the quoted notes take lines 2 and 3
}

TEST(ContactImport, Summary) {
    ContactImport r;
    r.entries.resize(3);
    EXPECT_EQ(importSummary(r), "3 contatos adicionados.");
    r.entries.resize(1);
    r.unreadLines = {4, 9};
    r.replacedCharacters = true;
    EXPECT_EQ(importSummary(r), "1 contato adicionado.\nLinhas que não puderam ser lidas: 4, 9.\n"
                                "Alguns caracteres não podem ser gravados no catálogo e foram trocados por \"?\".");
}

}  // namespace
}  // namespace interchange

namespace interchange {
namespace {

using namespace catalog;
using namespace interchange::test;

// Columns of other programs that no mapping names: e-mail and phone columns by a word of their
// title, the rest kept under their title, never dropped.
TEST(ContactCsv, ColumnsNobodyNamedAreKept) {
    const auto imported = importContactsCsv(
        "Name,Contact Email,Business,Position,URL,Fone do escritório,E-mail Type\r\n"
        "Rita Souza,rita@example.com,Padaria Sol,Gerente,https://sol.example.com,(11) 3000-0000,SMTP\r\n",
        kToday);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const ContactImport& r = *imported;
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_TRUE(sameEntry(r.entries[0], entry({
        {Nome, "Rita Souza"}, {FisicaJuridica, "1"}, {DeOnde, "Padaria Sol"}, {ResidCom_P, "0"}, {ResidCom_S, "1"},
        {Fone1_P, "(11) 3000-0000"}, {Email_P, "rita@example.com"},
        {Obs, "Cargo: Gerente. URL: https://sol.example.com"}})));

    // With "EXTRA" free, what has no field goes there when it fits.
    const ContactImport free = importContactsCsv("Nome,E-mail,Apelido do grupo\r\nLeo,leo@example.com,Coral\r\n", kToday).value();
    ASSERT_EQ(free.entries.size(), 1u);
    EXPECT_EQ(free.entries[0][DeOnde], "Apelido do grupo: Coral");
}

// A work e-mail belongs to the commercial address, a home one to the residential; neither
// takes the other's slot while its own is free.
TEST(ContactCsv, EmailsGoToTheAddressOfTheirKind) {
    struct Case {
        const char* name;
        const char* csv;
        const char* emailP;
        const char* emailS;
        const char* obs;
    } cases[] = {
        {"work first, then two home", "Name,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value\r\n"
                                      "Ana,Work,ana@firma.com,Home,ana@casa.com ::: ana2@casa.com\r\n",
         "ana@casa.com", "ana@firma.com", "Outros e-mails: ana2@casa.com"},
        {"Outlook's named columns", "First Name,E-mail Address,E-mail 2 Address,Business Phone\r\n"
                                    "Bia,bia@casa.com,bia@firma.com,(11) 1111-2222\r\n",
         "bia@casa.com", "bia@firma.com", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactImport r = importContactsCsv(c.csv, kToday).value();
        ASSERT_EQ(r.entries.size(), 1u);
        EXPECT_EQ(r.entries[0][Email_P], c.emailP);
        EXPECT_EQ(r.entries[0][Email_S], c.emailS);
        EXPECT_EQ(r.entries[0][Obs], c.obs);
        EXPECT_EQ(r.entries[0][Sexo], "");  // nothing said, nothing inferred
    }
}

TEST(ContactCsv, LongValuesAreCutAsTheWindowWouldAndSaid) {
    const std::string name(60, 'N');
    const ContactImport r = importContactsCsv("Nome,Cidade\r\n" + name + ",São Paulo\r\n", kToday).value();
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0][Nome], std::string(50, 'N'));
    EXPECT_EQ(r.cutFields, 1);
    EXPECT_EQ(importSummary(r), "1 contato adicionado.\n1 texto passava do tamanho do seu campo e foi cortado como a "
                                "janela de contatos cortaria.");
}

TEST(ContactCsv, LimitsRefuseTheWholeFile) {
    const std::string row = "Nome\r\n" + std::string(kMaxCsvRecordBytes + 10, 'a') + "\r\n";
    auto r = importContactsCsv(row, kToday);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "Uma linha do arquivo passa de 1 MB; uma lista de contatos não tem linhas assim, e nada foi importado.");
    r = importContactsCsv(std::string(kMaxCsvBytes + 1, '\n'), kToday);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("mais de 64 MB"), std::string::npos);
}

}  // namespace
}  // namespace interchange
