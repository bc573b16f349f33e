#include "storage/core/ConflictCopy.h"

#include <cstdio>

#include "storage/core/StorageTexts.h"

namespace storage {

namespace fs = std::filesystem;

namespace {

bool taken(const fs::path& candidate) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(candidate, ec));
}

}  // namespace

fs::path conflictCopyPath(const fs::path& file, common::Moment now, const CopyName& name) {
    const common::CivilDate d = common::decodeDate(now);
    const common::TimeOfDay t = common::decodeTime(now);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d-%02d-%02d", d.day, d.month, d.year, t.hour, t.minute,
                  t.second);
    const std::string base = file.stem().string() + " (" + name.label + " " + stamp + ")";
    const std::string ext = name.extension.empty() ? file.extension().string() : name.extension;
    fs::path candidate = file.parent_path() / (base + ext);
    for (int n = 2; taken(candidate); ++n) candidate = file.parent_path() / (base + " " + std::to_string(n) + ext);
    return candidate;
}

common::Result<fs::path> saveCopyInFirstFolder(const fs::path& file, const std::vector<fs::path>& fallbacks,
                                               common::Moment now, const CopySave& save, const CopyName& name) {
    std::vector<fs::path> targets{conflictCopyPath(file, now, name)};
    for (const fs::path& folder : fallbacks)
        if (!folder.empty() && folder != file.parent_path()) targets.push_back(conflictCopyPath(folder / file.filename(), now, name));
    common::Error last;
    for (const fs::path& target : targets) {
        const common::Status saved = save(target);
        if (saved) return target;
        last = saved.error();
        if (last.message.empty()) last.message = kPackFailedMessage;
    }
    return last;
}

common::Result<fs::path> saveCopyBesideOrInWorkDir(const fs::path& file, const fs::path& workDir, common::Moment now,
                                                   const CopySave& save, const CopyName& name) {
    return saveCopyInFirstFolder(file, {workDir}, now, save, name);
}

std::string conflictCopyMessage(const fs::path& copy) {
    return "O arquivo foi alterado em disco por outro programa e foi carregado de novo. As alterações "
           "não gravadas foram salvas em:\n" + copy.string();
}

std::string changedOnSaveMessage(const fs::path& file, const fs::path& copy) {
    return "O arquivo foi alterado em disco por outro programa depois de aberto. Nada foi gravado por cima: "
           "o arquivo ficou como o outro programa o gravou e foi carregado de novo:\n" + file.string() +
           "\nAs alterações não gravadas foram salvas em:\n" + copy.string();
}

std::string conflictCopyFailedMessage(const std::string& why) {
    return "O arquivo foi alterado em disco por outro programa, mas as alterações não gravadas não "
           "puderam ser salvas numa cópia (" + why + "). O arquivo não foi carregado de novo: use "
           "\"Salvar Como\" para guardar as alterações.";
}

}  // namespace storage
