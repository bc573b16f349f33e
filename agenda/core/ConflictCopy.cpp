#include "agenda/core/ConflictCopy.h"

namespace agenda {

namespace fs = std::filesystem;

common::Status saveAgendaCopy(const RoruzaDocument& doc, const fs::path& target, const fs::path& workDir,
                              common::Moment now, const PackFunction& pack) {
    RoruzaDocument copy = doc;
    copy.fileName = target.string();
    // A file of its own: what the document's own file was has no bearing on it.
    copy.loadedFile.reset();
    return pack ? saveAgenda(copy, workDir, common::datePart(now), pack)
                : saveAgenda(copy, workDir, common::datePart(now));
}

common::Result<fs::path> saveConflictCopy(const RoruzaDocument& doc, const fs::path& workDir, common::Moment now,
                                          const PackFunction& pack, const CopyName& name) {
    return saveCopyBesideOrInWorkDir(
        resolvedPath(doc, workDir), workDir, now,
        [&](const fs::path& target) { return saveAgendaCopy(doc, target, workDir, now, pack); }, name);
}

}  // namespace agenda
