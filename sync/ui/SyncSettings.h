#pragma once

#include <filesystem>
#include <string>

#include "common/Result.h"

namespace davsync {

// The sync account as kept in the settings file, section [SINCRONIZACAO]. The password is never
// among these: it lives in the desktop's secret service (SyncPassword.h) or is asked each time.
struct SyncSettings {
    std::string server;              // what the user typed: https://host/..., or http to loopback only
    std::string user;
    std::string agendaCollection;    // full URL of the calendar collection; empty: the agenda is not synced
    std::string catalogCollection;   // full URL of the address book; empty: the catalog is not synced
    bool syncOnOpenAndSave = false;  // "Sincronizar ao abrir e ao salvar"
    std::string caFile;              // certificates to trust; empty: the system's store
    std::string acceptedCertificate; // the pin of a certificate the user accepted once (empty: none)
};

extern const char* const kSyncSection;  // "SINCRONIZACAO"

// Missing keys (or a missing file) read as empty / off.
SyncSettings readSyncSettings(const std::filesystem::path& iniFile);
// Writes the section's keys, keeping every other line of the file, only when the file exists (as
// the other writers of "Configurações Gerais" do). A value with a line break is refused.
common::Status writeSyncSettings(const std::filesystem::path& iniFile, const SyncSettings& s);

}  // namespace davsync
