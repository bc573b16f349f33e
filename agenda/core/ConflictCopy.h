#pragma once

#include <filesystem>
#include <string>

#include "agenda/core/RoruzaStorage.h"
#include "common/Moment.h"
#include "storage/core/ConflictCopy.h"

namespace agenda {

// How copies are named and placed is the same for both documents (storage/core/ConflictCopy.h).
using storage::conflictCopyFailedMessage;
using storage::conflictCopyMessage;
using storage::conflictCopyPath;
using storage::CopyName;
using storage::CopySave;
using storage::saveCopyBesideOrInWorkDir;

// Saves the document (activities, legend, password) as an agenda file of its own, beside its
// file or, when that directory refuses it, in workDir. The document itself is left as it was.
common::Result<std::filesystem::path> saveConflictCopy(const RoruzaDocument& doc, const std::filesystem::path& workDir,
                                                       common::Moment now, const PackFunction& pack = {},
                                                       const CopyName& name = {});

// Saves the document as an agenda file at `target`, leaving the document itself as it was.
common::Status saveAgendaCopy(const RoruzaDocument& doc, const std::filesystem::path& target,
                              const std::filesystem::path& workDir, common::Moment now, const PackFunction& pack = {});

}  // namespace agenda
