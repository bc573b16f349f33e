#include "agenda/core/ConflictCopy.h"

#include <cstdio>

namespace agenda {

namespace fs = std::filesystem;

fs::path conflictCopyPath(const fs::path& file, common::Moment now, const CopyName& name) {
    const common::CivilDate d = common::decodeDate(now);
    const common::TimeOfDay t = common::decodeTime(now);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d-%02d-%02d", d.day, d.month, d.year, t.hour, t.minute,
                  t.second);
    const std::string base = file.stem().string() + " (" + name.label + " " + stamp + ")";
    const std::string ext = name.extension.empty() ? file.extension().string() : name.extension;
    fs::path candidate = file.parent_path() / (base + ext);
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate = file.parent_path() / (base + " " + std::to_string(n) + ext);
    return candidate;
}

ConflictCopyOutcome saveCopyBesideOrInWorkDir(const fs::path& file, const fs::path& workDir, common::Moment now,
                                              const CopySave& save, const CopyName& name) {
    ConflictCopyOutcome outcome;
    for (const fs::path& target :
         {conflictCopyPath(file, now, name), conflictCopyPath(workDir / file.filename(), now, name)}) {
        const SaveOutcome saved = save(target);
        if (saved.ok()) {
            outcome.ok = true;
            outcome.path = target;
            return outcome;
        }
        outcome.message = saved.message.empty() ? kPackFailedMessage : saved.message;
        if (target.parent_path() == workDir) break;
    }
    return outcome;
}

SaveOutcome saveAgendaCopy(const RoruzaDocument& doc, const fs::path& target, const fs::path& workDir,
                           common::Moment now, const PackFunction& pack) {
    RoruzaDocument copy = doc;
    copy.fileName = target.string();
    return pack ? saveAgenda(copy, workDir, common::datePart(now), pack)
                : saveAgenda(copy, workDir, common::datePart(now));
}

ConflictCopyOutcome saveConflictCopy(const RoruzaDocument& doc, const fs::path& workDir, common::Moment now,
                                     const PackFunction& pack, const CopyName& name) {
    return saveCopyBesideOrInWorkDir(
        resolvedPath(doc, workDir), workDir, now,
        [&](const fs::path& target) { return saveAgendaCopy(doc, target, workDir, now, pack); }, name);
}

std::string conflictCopyMessage(const fs::path& copy) {
    return "O arquivo foi alterado em disco por outro programa e foi carregado de novo. As alterações "
           "não gravadas foram salvas em:\n" + copy.string();
}

std::string conflictCopyFailedMessage(const std::string& why) {
    return "O arquivo foi alterado em disco por outro programa, mas as alterações não gravadas não "
           "puderam ser salvas numa cópia (" + why + "). O arquivo não foi carregado de novo: use "
           "\"Salvar Como\" para guardar as alterações.";
}

}  // namespace agenda
