#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Moment.h"
#include "common/Result.h"

namespace app {

// The day stamp of a backup: day, month and four-digit year, eight digits (07122026).
std::string dayStamp(common::Moment today);

// Where the copy of `file` goes: the directory, the day stamp, "_" and the file's own name.
std::filesystem::path backupDestination(const std::filesystem::path& directory,
                                        const std::filesystem::path& file, const std::string& stamp);

// Copies a file over `to` without ever leaving a half-written file there: the bytes go to a
// temporary name beside it and are renamed into place once complete, so a failed copy keeps
// whatever `to` held. The error names the reason in Portuguese.
common::Result<void> copyReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

struct BackupCopy {
    std::filesystem::path source;
    std::filesystem::path destination;
    common::Status result;   // the error says why the copy failed
};

struct BackupRun {
    std::vector<BackupCopy> copies;   // one per existing file, agenda first
};

// What a backup of neither file says.
extern const char* const kNothingToBackUpMessage;  // "Arquivos não encontrados."

// Backs up the agenda file and then the catalog file, each only when it exists; a failure of
// one does not keep the other from being tried. The error: neither file exists.
common::Result<BackupRun> GeraBackup(const std::filesystem::path& agendaFile, const std::filesystem::path& catalogFile,
                                     const std::filesystem::path& directory, common::Moment today);

}  // namespace app
