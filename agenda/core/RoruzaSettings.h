#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"

namespace agenda {

extern const char* const kSettingsFileName;  // "Roruza.ini"

// Every key of the settings file with its read default.
struct AgendaSettings {
    std::string fonte = "Comic Sans Ms";
    int tamFonte = 10;
    std::string agendaDefault = "NovaAgenda.za";
    bool arvoreAberta = false;
    int limpeza = 0;
    int intervalo = 0;      // milliseconds, 0 = off; a negative value in the file reads as 0
    int tempoAviso = 10;
};

struct CatalogoSettings {
    std::string fonte = "Comic Sans Ms";
    int tamFonte = 10;
    std::string catalogoDefault = "NovoCatalogo.zc";
    std::string menuChecked = "1,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,1";
    std::string cidade = "Porto Alegre";
    std::string uf = "RS";
    bool uppercase = true;
    int pfisicaSortcol = 0;
    bool pfisicaCrescente = true;
    int pjuridicaSortcol = 0;
    bool pjuridicaCrescente = true;
};

struct Settings {
    AgendaSettings agenda;
    CatalogoSettings catalogo;
};

// The start-up reader. When the file exists, `values` holds the keys that start-up reads
// (AGENDA: FONTE, TAM_FONTE, AGENDA_DEFAULT, ARVORE_ABERTA, LIMPEZA, INTERVALO; CATALOGO:
// FONTE, TAM_FONTE, CATALOGO_DEFAULT, MENU_CHECKED) and defaults elsewhere. When it does not,
// it is created with the defaults (ARVORE_ABERTA from `arvoreAbertaNow`), `created` is set and
// the caller leaves its agenda file name as it is. The error: the file could neither be read
// nor created.
struct StartupSettings {
    bool created = false;
    Settings values;
};
common::Result<StartupSettings> AbreINI(const std::filesystem::path& iniFile, bool arvoreAbertaNow = false);

// The writer: AGENDA FONTE, TAM_FONTE, AGENDA_DEFAULT, ARVORE_ABERTA, INTERVALO, LIMPEZA,
// TEMPO_AVISO and CATALOGO FONTE, TAM_FONTE, CATALOGO_DEFAULT, MENU_CHECKED from `s`; every
// other section, key, comment and line of the file stays as it was. An error when the file
// cannot be read or written, or a text holds a line break (the old file is then untouched).
common::Status SalvaIni(const std::filesystem::path& iniFile, const Settings& s);

// Every key of both sections, defaults for what is missing or of the wrong type; for the
// readers other than start-up. Returns false when the file does not exist.
bool readAllSettings(const std::filesystem::path& iniFile, Settings& out);

// One key for the writers other than SalvaIni (general-settings dialog, catalog window).
// Integers in decimal, booleans as "1" and "0".
struct SettingValue {
    std::string section;
    std::string key;
    std::string value;
};
inline std::string settingText(bool b) { return b ? "1" : "0"; }
inline std::string settingText(int i) { return std::to_string(i); }

// Writes the keys only when the file exists (those writers save nothing otherwise), keeping
// every other line; a missing file is not a failure.
common::Status writeSettingsIfExists(const std::filesystem::path& iniFile,
                                     const std::vector<SettingValue>& values);

}  // namespace agenda
