#include "agenda/core/RoruzaSettings.h"

#include <system_error>

#include "agenda/core/IniFile.h"

namespace agenda {

const char* const kSettingsFileName = "Roruza.ini";

namespace {

constexpr const char* kAgenda = "AGENDA";
constexpr const char* kCatalogo = "CATALOGO";

// The timer takes an unsigned period; a negative one in the file can only be a slip, and
// switching the watch off is the harmless reading of it.
int watchPeriod(const IniFile& ini, int fallback) {
    const int v = ini.integer(kAgenda, "INTERVALO", fallback);
    return v < 0 ? 0 : v;
}

void readStartupKeys(const IniFile& ini, Settings& s) {
    AgendaSettings& a = s.agenda;
    a.fonte = ini.text(kAgenda, "FONTE", a.fonte);
    a.tamFonte = ini.integer(kAgenda, "TAM_FONTE", a.tamFonte);
    a.agendaDefault = ini.text(kAgenda, "AGENDA_DEFAULT", a.agendaDefault);
    a.arvoreAberta = ini.boolean(kAgenda, "ARVORE_ABERTA", a.arvoreAberta);
    a.limpeza = ini.integer(kAgenda, "LIMPEZA", a.limpeza);
    a.intervalo = watchPeriod(ini, a.intervalo);
    CatalogoSettings& c = s.catalogo;
    c.fonte = ini.text(kCatalogo, "FONTE", c.fonte);
    c.tamFonte = ini.integer(kCatalogo, "TAM_FONTE", c.tamFonte);
    c.catalogoDefault = ini.text(kCatalogo, "CATALOGO_DEFAULT", c.catalogoDefault);
    c.menuChecked = ini.text(kCatalogo, "MENU_CHECKED", c.menuChecked);
}

// The keys SalvaIni writes; false when a text value cannot be written (a line break in it).
bool putSalvaIniKeys(IniFile& ini, const Settings& s) {
    const AgendaSettings& a = s.agenda;
    const CatalogoSettings& c = s.catalogo;
    bool ok = ini.setValue(kAgenda, "FONTE", a.fonte);
    ini.setInteger(kAgenda, "TAM_FONTE", a.tamFonte);
    ok = ini.setValue(kAgenda, "AGENDA_DEFAULT", a.agendaDefault) && ok;
    ini.setBoolean(kAgenda, "ARVORE_ABERTA", a.arvoreAberta);
    ini.setInteger(kAgenda, "INTERVALO", a.intervalo);
    ini.setInteger(kAgenda, "LIMPEZA", a.limpeza);
    ini.setInteger(kAgenda, "TEMPO_AVISO", a.tempoAviso);
    ok = ini.setValue(kCatalogo, "FONTE", c.fonte) && ok;
    ini.setInteger(kCatalogo, "TAM_FONTE", c.tamFonte);
    ok = ini.setValue(kCatalogo, "CATALOGO_DEFAULT", c.catalogoDefault) && ok;
    ok = ini.setValue(kCatalogo, "MENU_CHECKED", c.menuChecked) && ok;
    return ok;
}

const char* const kLineBreakError = "Um valor das configurações contém uma quebra de linha e não pode ser gravado.";

}  // namespace

common::Result<StartupSettings> AbreINI(const std::filesystem::path& iniFile, bool arvoreAbertaNow) {
    StartupSettings start;
    std::error_code ec;
    if (std::filesystem::exists(iniFile, ec)) {
        auto ini = IniFile::load(iniFile);
        if (!ini) return ini.error();
        readStartupKeys(*ini, start.values);
        return start;
    }

    // The defaults of a first start. Written key by key in the order the file has always had.
    Settings defaults;
    defaults.agenda.arvoreAberta = arvoreAbertaNow;
    IniFile ini;
    const AgendaSettings& a = defaults.agenda;
    const CatalogoSettings& c = defaults.catalogo;
    ini.setValue(kAgenda, "FONTE", a.fonte);
    ini.setInteger(kAgenda, "TAM_FONTE", a.tamFonte);
    ini.setValue(kAgenda, "AGENDA_DEFAULT", a.agendaDefault);
    ini.setBoolean(kAgenda, "ARVORE_ABERTA", a.arvoreAberta);
    ini.setInteger(kAgenda, "LIMPEZA", a.limpeza);
    ini.setInteger(kAgenda, "INTERVALO", a.intervalo);
    ini.setInteger(kAgenda, "TEMPO_AVISO", a.tempoAviso);
    ini.setValue(kCatalogo, "FONTE", c.fonte);
    ini.setInteger(kCatalogo, "TAM_FONTE", c.tamFonte);
    ini.setValue(kCatalogo, "CATALOGO_DEFAULT", c.catalogoDefault);
    ini.setValue(kCatalogo, "MENU_CHECKED", c.menuChecked);
    if (auto saved = ini.save(iniFile); !saved) return saved.error();
    start.values = defaults;
    start.created = true;
    return start;
}

common::Status SalvaIni(const std::filesystem::path& iniFile, const Settings& s) {
    IniFile ini;
    std::error_code ec;
    if (std::filesystem::exists(iniFile, ec)) {
        auto loaded = IniFile::load(iniFile);
        // Writing over a file we could not read would lose its other keys.
        if (!loaded) return loaded.error();
        ini = std::move(*loaded);
    }
    if (!putSalvaIniKeys(ini, s)) return common::Error{kLineBreakError};
    return ini.save(iniFile);
}

bool readAllSettings(const std::filesystem::path& iniFile, Settings& out) {
    std::error_code ec;
    if (!std::filesystem::exists(iniFile, ec)) return false;
    const auto ini = IniFile::load(iniFile);
    if (!ini) return false;
    Settings s;
    readStartupKeys(*ini, s);
    s.agenda.tempoAviso = ini->integer(kAgenda, "TEMPO_AVISO", s.agenda.tempoAviso);
    CatalogoSettings& c = s.catalogo;
    c.cidade = ini->text(kCatalogo, "CIDADE", c.cidade);
    c.uf = ini->text(kCatalogo, "UF", c.uf);
    c.uppercase = ini->boolean(kCatalogo, "UPPERCASE", c.uppercase);
    c.pfisicaSortcol = ini->integer(kCatalogo, "PFISICA_SORTCOL", c.pfisicaSortcol);
    c.pfisicaCrescente = ini->boolean(kCatalogo, "PFISICA_CRESCENTE", c.pfisicaCrescente);
    c.pjuridicaSortcol = ini->integer(kCatalogo, "PJURIDICA_SORTCOL", c.pjuridicaSortcol);
    c.pjuridicaCrescente = ini->boolean(kCatalogo, "PJURIDICA_CRESCENTE", c.pjuridicaCrescente);
    out = std::move(s);
    return true;
}

common::Status writeSettingsIfExists(const std::filesystem::path& iniFile,
                                     const std::vector<SettingValue>& values) {
    std::error_code ec;
    if (!std::filesystem::exists(iniFile, ec)) return {};
    auto ini = IniFile::load(iniFile);
    if (!ini) return ini.error();
    for (const SettingValue& v : values)
        if (!ini->setValue(v.section, v.key, v.value)) return common::Error{kLineBreakError};
    return ini->save(iniFile);
}

}  // namespace agenda
