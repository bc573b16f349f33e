#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestFiles.h"
#include "agenda/core/IniFile.h"

namespace agenda {
namespace {

using test::readFile;
using test::sameLines;
using test::TempDir;
using test::writeFile;

TEST(IniFile, ReadsWindowsFilesWhateverTheLetterCaseAndBlanks) {
    const IniFile ini = IniFile::parse(readFile(test::dataFile("windows_roruza.ini")));
    EXPECT_EQ(ini.text("AGENDA", "FONTE", "?"), "Arial");
    EXPECT_EQ(ini.integer("AGENDA", "TAM_FONTE", 0), 12);
    EXPECT_EQ(ini.text("Agenda", "agenda_default", "?"), "C:\\Agendas\\Família.za");
    EXPECT_TRUE(ini.boolean("AGENDA", "ARVORE_ABERTA", false));
    EXPECT_EQ(ini.integer("AGENDA", "LIMPEZA", 0), 90);
    EXPECT_EQ(ini.text("CATALOGO", "FONTE", "?"), "Verdana");
    EXPECT_EQ(ini.text("CATALOGO", "CIDADE", "?"), "São Paulo");
    EXPECT_EQ(ini.text("OUTRA", "CHAVE", "?"), "valor");
    // A key of another section is not this section's.
    EXPECT_EQ(ini.text("CATALOGO", "LIMPEZA", "padrão"), "padrão");
    EXPECT_FALSE(ini.value("SEM_SECAO", "FONTE").has_value());
}

TEST(IniFile, IntegersFollowTheProfileReader) {
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case c : {Case{"10", 10}, Case{"-5", -5}, Case{"+7", 7}, Case{"$1F", 31}, Case{"0x10", 16},
                         Case{"2147483647", 2147483647}, Case{"2147483648", -1}, Case{"abc", -1},
                         Case{"", -1}, Case{"1.5", -1}, Case{"12abc", -1}, Case{"- 3", -1}, Case{"--3", -1}}) {
        const IniFile ini = IniFile::parse(std::string("[S]\nK=") + c.text + "\n");
        EXPECT_EQ(ini.integer("S", "K", -1), c.expected) << '"' << c.text << '"';
    }
}

TEST(IniFile, BooleansAreAnyNonZeroInteger) {
    struct Case {
        const char* text;
        bool fallback;
        bool expected;
    };
    for (const Case c : {Case{"1", false, true}, Case{"0", true, false}, Case{"2", false, true},
                         Case{"-1", false, true}, Case{"sim", true, true}, Case{"sim", false, false},
                         Case{"", true, true}}) {
        const IniFile ini = IniFile::parse(std::string("[S]\r\nK=") + c.text + "\r\n");
        EXPECT_EQ(ini.boolean("S", "K", c.fallback), c.expected) << '"' << c.text << '"';
    }
}

TEST(IniFile, EmptyValueIsNotAMissingKey) {
    const IniFile ini = IniFile::parse("[AGENDA]\nAGENDA_DEFAULT=\n");
    EXPECT_EQ(ini.text("AGENDA", "AGENDA_DEFAULT", "NovaAgenda.za"), "");
    EXPECT_EQ(ini.text("AGENDA", "FONTE", "Comic Sans Ms"), "Comic Sans Ms");
}

TEST(IniFile, AStrayCarriageReturnIsNotPartOfTheValue) {
    // A last line "CIDADE=x\r" without its LF: adding a section after it must not change what
    // the key reads.
    IniFile ini = IniFile::parse("[CATALOGO]\nCIDADE=Pelotas\r");
    EXPECT_EQ(ini.text("CATALOGO", "CIDADE", ""), "Pelotas");
    ini.setValue("AGENDA", "FONTE", "Arial");
    const IniFile again = IniFile::parse(ini.serialize());
    EXPECT_EQ(again.text("CATALOGO", "CIDADE", ""), "Pelotas");
    EXPECT_EQ(again.text("AGENDA", "FONTE", ""), "Arial");
}

TEST(IniFile, FirstOfRepeatedSectionsAndKeysCounts) {
    IniFile ini = IniFile::parse("[A]\nK=1\nK=2\n[a]\nK=3\nJ=4\n");
    EXPECT_EQ(ini.integer("A", "K", 0), 1);
    EXPECT_EQ(ini.integer("A", "J", 0), 0);
    ini.setInteger("A", "K", 9);
    EXPECT_EQ(ini.serialize(), "[A]\nK=9\nK=2\n[a]\nK=3\nJ=4\n");
}

TEST(IniFile, WritingKeepsEveryOtherLineAndLineEnd) {
    const std::string original =
        "\xEF\xBB\xBF; topo\r\n[AGENDA]\r\n  FONTE = Arial\r\n\r\n; fim da agenda\r\n[CATALOGO]\r\nUF=RS";
    IniFile ini = IniFile::parse(original);
    EXPECT_EQ(ini.serialize(), original);
    ini.setValue("agenda", "fonte", "Times");
    ini.setInteger("AGENDA", "TAM_FONTE", 11);
    ini.setValue("CATALOGO", "CIDADE", "Pelotas");
    ini.setValue("NOVA", "CHAVE", "v");
    EXPECT_TRUE(sameLines(ini.serialize(),
                          "\xEF\xBB\xBF; topo\r\n[AGENDA]\r\nFONTE=Times\r\nTAM_FONTE=11\r\n\r\n; fim da agenda\r\n"
                          "[CATALOGO]\r\nUF=RS\r\nCIDADE=Pelotas\r\n[NOVA]\r\nCHAVE=v\r\n"));
}

TEST(IniFile, ValuesWithBlankEndsOrQuotesSurviveAWrite) {
    IniFile ini;
    for (const std::string v : {" começa com espaço", "termina com espaço ", "\"entre aspas\"", "'simples'", "a=b", ""}) {
        ASSERT_TRUE(ini.setValue("S", "K", v));
        EXPECT_EQ(IniFile::parse(ini.serialize()).text("S", "K", "?"), v) << v;
    }
}

TEST(IniFile, RefusesValuesWithLineBreaks) {
    IniFile ini = IniFile::parse("[AGENDA]\nAGENDA_DEFAULT=a.za\n");
    EXPECT_FALSE(ini.setValue("AGENDA", "AGENDA_DEFAULT", "x.za\nINTERVALO=1"));
    EXPECT_FALSE(ini.setValue("AGENDA", "AGENDA_DEFAULT", "x.za\r"));
    EXPECT_EQ(ini.serialize(), "[AGENDA]\nAGENDA_DEFAULT=a.za\n");
}

TEST(IniFile, ReadsWindows1252AndUtf8Values) {
    const IniFile ini = IniFile::parse("[S]\nA=S\xE3o Jo\xE3o\nB=S\xC3\xA3o Jo\xC3\xA3o\nC=\xC3(\n");
    EXPECT_EQ(ini.text("S", "A", ""), "São João");
    EXPECT_EQ(ini.text("S", "B", ""), "São João");
    EXPECT_EQ(ini.text("S", "C", ""), "Ã(");
}

TEST(IniFile, SaveReplacesTheFileWholeAndKeepsItsMode) {
    TempDir dir;
    const auto file = dir / "Roruza.ini";
    writeFile(file, "[AGENDA]\nFONTE=Arial\n");
    ::chmod(file.c_str(), 0640);
    IniFile ini = *IniFile::load(file);
    ini.setValue("AGENDA", "FONTE", "Times");
    ASSERT_TRUE(ini.save(file));
    EXPECT_EQ(readFile(file), "[AGENDA]\nFONTE=Times\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(IniFile, FailuresAreReportedNotThrown) {
    TempDir dir;
    const auto missingDir = dir / "nao-existe" / "Roruza.ini";
    const auto loaded = IniFile::load(missingDir);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message.find("Roruza.ini"), std::string::npos);
    EXPECT_FALSE(IniFile().save(missingDir));
}

}  // namespace
}  // namespace agenda
