#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "agenda/core/RoruzaStorage.h"
#include "common/Moment.h"

namespace agenda {

// How a copy of a document is named: "NAME (LABEL DD-MM-YYYY HH-MM-SS)EXT", NAME being the
// file's name without its extension.
struct CopyName {
    std::string label = "alterações não gravadas";
    std::string extension;  // with its dot; empty: the file's own
};

// When a shared file changed on disk while the open document has unsaved changes, those
// changes go to a copy before the file is reloaded: "NAME (alterações não gravadas
// DD-MM-YYYY HH-MM-SS).EXT" beside the file, with " 2", " 3"... after the parenthesis when that
// name is taken. Other copies give their own name.
std::filesystem::path conflictCopyPath(const std::filesystem::path& file, common::Moment now,
                                       const CopyName& name = {});

struct ConflictCopyOutcome {
    bool ok = false;
    std::filesystem::path path;  // where the copy went
    std::string message;         // why it could not be written
};

// Saves through `save` under the conflict copy's name beside `file` or, when that directory
// refuses it, in workDir. The agenda and the catalog each give their own save.
using CopySave = std::function<SaveOutcome(const std::filesystem::path& target)>;
ConflictCopyOutcome saveCopyBesideOrInWorkDir(const std::filesystem::path& file, const std::filesystem::path& workDir,
                                              common::Moment now, const CopySave& save, const CopyName& name = {});

// Saves the document (activities, legend, password) as an agenda file of its own, beside its
// file or, when that directory refuses it, in workDir. The document itself is left as it was.
ConflictCopyOutcome saveConflictCopy(const RoruzaDocument& doc, const std::filesystem::path& workDir,
                                     common::Moment now, const PackFunction& pack = {}, const CopyName& name = {});

// Saves the document as an agenda file at `target`, leaving the document itself as it was.
SaveOutcome saveAgendaCopy(const RoruzaDocument& doc, const std::filesystem::path& target,
                           const std::filesystem::path& workDir, common::Moment now, const PackFunction& pack = {});

// What the window tells the user after the reload.
std::string conflictCopyMessage(const std::filesystem::path& copy);
std::string conflictCopyFailedMessage(const std::string& why);

}  // namespace agenda
