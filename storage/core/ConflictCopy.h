#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Moment.h"
#include "storage/core/BufferArchive.h"

namespace storage {

// How a copy of a document is named: "NAME (LABEL DD-MM-YYYY HH-MM-SS)EXT", NAME being the
// file's name without its extension.
struct CopyName {
    std::string label = "alterações não gravadas";
    std::string extension;  // with its dot; empty: the file's own
};

// When a shared file changed on disk while the open document has unsaved changes, those
// changes go to a copy: "NAME (alterações não gravadas DD-MM-YYYY HH-MM-SS).EXT" beside the
// file, with " 2", " 3"... after the parenthesis when that name is taken (by anything, a
// dangling link too). Other copies (the recovery copy) give their own name.
std::filesystem::path conflictCopyPath(const std::filesystem::path& file, common::Moment now,
                                       const CopyName& name = {});

// Saves through `save` under the copy's name beside `file` or, when that folder refuses it,
// in each of `fallbacks` in turn (the working directory, the user's data folder). The agenda
// and the catalog each give their own save. Gives where the copy went; the error is the last
// folder's (why the copy could not be written).
using CopySave = std::function<common::Status(const std::filesystem::path& target)>;
common::Result<std::filesystem::path> saveCopyBesideOrInWorkDir(const std::filesystem::path& file,
                                                                const std::filesystem::path& workDir, common::Moment now,
                                                                const CopySave& save, const CopyName& name = {});
common::Result<std::filesystem::path> saveCopyInFirstFolder(const std::filesystem::path& file,
                                                            const std::vector<std::filesystem::path>& fallbacks,
                                                            common::Moment now, const CopySave& save,
                                                            const CopyName& name = {});

// What the window tells the user after the reload.
std::string conflictCopyMessage(const std::filesystem::path& copy);
// What a save that found the file changed since its load tells: where the other program's
// file is (kept, and loaded again) and where the unsaved state went.
std::string changedOnSaveMessage(const std::filesystem::path& file, const std::filesystem::path& copy);
std::string conflictCopyFailedMessage(const std::string& why);

}  // namespace storage
