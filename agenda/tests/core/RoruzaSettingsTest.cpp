#include <gtest/gtest.h>

#include "TestFiles.h"
#include "agenda/core/RoruzaSettings.h"

namespace agenda {
namespace {

using test::readFile;
using test::sameLines;
using test::TempDir;
using test::writeFile;

TEST(AbreINI, CreatesAMissingFileWithTheDefaults) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    const auto r = AbreINI(file, true);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->created);
    EXPECT_TRUE(r->values.agenda.arvoreAberta);
    EXPECT_EQ(r->values.agenda.agendaDefault, "NovaAgenda.za");
    EXPECT_TRUE(sameLines(readFile(file),
                          "[AGENDA]\nFONTE=Comic Sans Ms\nTAM_FONTE=10\nAGENDA_DEFAULT=NovaAgenda.za\n"
                          "ARVORE_ABERTA=1\nLIMPEZA=0\nINTERVALO=0\nTEMPO_AVISO=10\n"
                          "[CATALOGO]\nFONTE=Comic Sans Ms\nTAM_FONTE=10\nCATALOGO_DEFAULT=NovoCatalogo.zc\n"
                          "MENU_CHECKED=1,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,1\n"));
    // The next start finds it.
    const auto again = AbreINI(file);
    EXPECT_FALSE(again->created);
    EXPECT_TRUE(again->values.agenda.arvoreAberta);
}

TEST(AbreINI, ReadsOnlyTheStartUpKeys) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    std::filesystem::copy_file(test::dataFile("windows_roruza.ini"), file);
    const auto r = AbreINI(file);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_FALSE(r->created);
    const AgendaSettings& a = r->values.agenda;
    EXPECT_EQ(a.fonte, "Arial");
    EXPECT_EQ(a.tamFonte, 12);
    EXPECT_EQ(a.agendaDefault, "C:\\Agendas\\Família.za");
    EXPECT_TRUE(a.arvoreAberta);
    EXPECT_EQ(a.limpeza, 90);
    EXPECT_EQ(a.intervalo, 0);
    EXPECT_EQ(a.tempoAviso, 10);  // in the file as 30, but not a start-up key
    const CatalogoSettings& c = r->values.catalogo;
    EXPECT_EQ(c.fonte, "Verdana");
    EXPECT_EQ(c.tamFonte, 10);
    EXPECT_EQ(c.cidade, "Porto Alegre");  // not a start-up key either
    EXPECT_EQ(readFile(file), readFile(test::dataFile("windows_roruza.ini")));
}

TEST(AbreINI, OddValues) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    writeFile(file, "[AGENDA]\nAGENDA_DEFAULT=\nINTERVALO=-500\nTAM_FONTE=grande\nARVORE_ABERTA=7\n");
    const auto r = AbreINI(file);
    EXPECT_EQ(r->values.agenda.agendaDefault, "");   // "Sem Arquivo Padrão": no default file
    EXPECT_EQ(r->values.agenda.intervalo, 0);        // a negative period switches the watch off
    EXPECT_EQ(r->values.agenda.tamFonte, 10);
    EXPECT_TRUE(r->values.agenda.arvoreAberta);
}

TEST(AbreINI, ReportsAFileItCanNeitherReadNorCreate) {
    TempDir dir;
    std::filesystem::create_directory(dir / kSettingsFileName);
    const auto unreadable = AbreINI(dir / kSettingsFileName);
    EXPECT_FALSE(unreadable.ok());
    EXPECT_FALSE(unreadable.error().message.empty());
    const auto uncreatable = AbreINI(dir / "falta" / kSettingsFileName);
    EXPECT_FALSE(uncreatable.ok());
}

TEST(SalvaIni, WritesItsKeysAndKeepsEverythingElse) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    std::filesystem::copy_file(test::dataFile("windows_roruza.ini"), file);
    Settings s;
    s.agenda.fonte = "Times";
    s.agenda.tamFonte = 14;
    s.agenda.agendaDefault = "/home/ana/trabalho.za";
    s.agenda.intervalo = 5000;
    s.catalogo.fonte = "Verdana";
    s.catalogo.tamFonte = 9;
    s.catalogo.menuChecked = "1,0,1";
    const common::Status saved = SalvaIni(file, s);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_TRUE(sameLines(readFile(file), readFile(test::dataFile("windows_roruza_saved.ini"))));
    // What it wrote reads back, and the current file has become the default one.
    EXPECT_EQ(AbreINI(file)->values.agenda.agendaDefault, "/home/ana/trabalho.za");
}

TEST(SalvaIni, CreatesTheFileWhenMissing) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    ASSERT_TRUE(SalvaIni(file, Settings{}).ok());
    Settings back;
    ASSERT_TRUE(readAllSettings(file, back));
    EXPECT_EQ(back.agenda.tempoAviso, 10);
    EXPECT_EQ(back.catalogo.menuChecked, Settings{}.catalogo.menuChecked);
}

TEST(SalvaIni, LeavesTheFileAloneWhenItCannotWriteIt) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    writeFile(file, "[AGENDA]\r\nAGENDA_DEFAULT=antigo.za\r\n");
    Settings s;
    s.agenda.agendaDefault = "novo.za\r\nINTERVALO=1";
    const common::Status saved = SalvaIni(file, s);
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().message.empty());
    EXPECT_EQ(readFile(file), "[AGENDA]\r\nAGENDA_DEFAULT=antigo.za\r\n");
}

TEST(ReadAllSettings, EveryKeyWithDefaultsForWhatIsMissingOrWrong) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    Settings untouched;
    untouched.agenda.fonte = "marca";
    EXPECT_FALSE(readAllSettings(file, untouched));
    EXPECT_EQ(untouched.agenda.fonte, "marca");

    std::filesystem::copy_file(test::dataFile("windows_roruza.ini"), file);
    Settings s;
    ASSERT_TRUE(readAllSettings(file, s));
    EXPECT_EQ(s.agenda.tempoAviso, 30);
    EXPECT_EQ(s.catalogo.cidade, "São Paulo");
    EXPECT_EQ(s.catalogo.uf, "SP");
    EXPECT_FALSE(s.catalogo.uppercase);
    EXPECT_EQ(s.catalogo.pfisicaSortcol, 3);
    EXPECT_TRUE(s.catalogo.pfisicaCrescente);
    EXPECT_EQ(s.catalogo.pjuridicaSortcol, 0);
    EXPECT_EQ(s.catalogo.catalogoDefault, "NovoCatalogo.zc");
}

TEST(WriteSettingsIfExists, WritesNothingWithoutAFile) {
    TempDir dir;
    const auto file = dir / kSettingsFileName;
    const std::vector<SettingValue> values = {{"AGENDA", "LIMPEZA", settingText(30)},
                                              {"CATALOGO", "UPPERCASE", settingText(false)}};
    EXPECT_TRUE(writeSettingsIfExists(file, values));
    EXPECT_FALSE(std::filesystem::exists(file));

    writeFile(file, "[AGENDA]\nLIMPEZA=0\nFONTE=Arial\n");
    EXPECT_TRUE(writeSettingsIfExists(file, values));
    EXPECT_EQ(readFile(file), "[AGENDA]\nLIMPEZA=30\nFONTE=Arial\n[CATALOGO]\nUPPERCASE=0\n");
}

}  // namespace
}  // namespace agenda
