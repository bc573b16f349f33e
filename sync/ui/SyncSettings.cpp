#include "sync/ui/SyncSettings.h"

#include <vector>

#include "agenda/core/IniFile.h"
#include "agenda/core/RoruzaSettings.h"

namespace davsync {

const char* const kSyncSection = "SINCRONIZACAO";

SyncSettings readSyncSettings(const std::filesystem::path& iniFile) {
    SyncSettings s;
    std::error_code ec;
    if (!std::filesystem::exists(iniFile, ec)) return s;
    auto ini = agenda::IniFile::load(iniFile);
    if (!ini) return s;
    s.server = ini->text(kSyncSection, "SERVIDOR", "");
    s.user = ini->text(kSyncSection, "USUARIO", "");
    s.agendaCollection = ini->text(kSyncSection, "AGENDA_URL", "");
    s.catalogCollection = ini->text(kSyncSection, "CATALOGO_URL", "");
    s.syncOnOpenAndSave = ini->boolean(kSyncSection, "AO_ABRIR_SALVAR", false);
    s.caFile = ini->text(kSyncSection, "ARQUIVO_CA", "");
    s.acceptedCertificate = ini->text(kSyncSection, "CERTIFICADO_ACEITO", "");
    return s;
}

common::Status writeSyncSettings(const std::filesystem::path& iniFile, const SyncSettings& s) {
    const std::vector<agenda::SettingValue> values = {
        {kSyncSection, "SERVIDOR", s.server},
        {kSyncSection, "USUARIO", s.user},
        {kSyncSection, "AGENDA_URL", s.agendaCollection},
        {kSyncSection, "CATALOGO_URL", s.catalogCollection},
        {kSyncSection, "AO_ABRIR_SALVAR", agenda::settingText(s.syncOnOpenAndSave)},
        {kSyncSection, "ARQUIVO_CA", s.caFile},
        {kSyncSection, "CERTIFICADO_ACEITO", s.acceptedCertificate},
    };
    return agenda::writeSettingsIfExists(iniFile, values);
}

}  // namespace davsync
