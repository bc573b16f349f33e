#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "common/Result.h"
#include "storage/core/BufferArchive.h"
#include "storage/core/StorageTexts.h"

namespace agenda {

// The texts the window shows for the outcomes below; those the catalog shows alike come from
// storage/core/StorageTexts.h.
using storage::kPackFailedMessage;     // "Não foi possível gravar os dados."
using storage::kInvalidFormatMessage;  // "Formato do arquivo inválido."
extern const char* const kExtractFailedMessage;  // "Não foi possível abrir agenda."
using storage::skippedLinesMessage;
using storage::wrongPasswordMessage;

using storage::CompactaTXT;
using storage::fileModificationTime;
using storage::PackFunction;

// Packs the buffer into doc.fileName (relative names are taken from workDir; a link is saved
// through to the file it names) straight from memory, records the file as it now is and clears
// the modified flag on success. Refused when the user may not write the file, and Changed when
// the file is no longer the one the last load or save found (another program wrote it): then
// nothing is written and the caller keeps both sides (the other errors are storage::saveBuffer's). With a `pack` of its own (tests) the buffer goes
// through a file in workDir, readable by the user alone while it exists: it holds the password.
common::Status saveAgenda(RoruzaDocument& doc, const std::filesystem::path& workDir, Moment today);
common::Status saveAgenda(RoruzaDocument& doc, const std::filesystem::path& workDir, Moment today,
                          const PackFunction& pack);

// What a load found; the window turns it into messages and the password question.
struct AgendaLoad : storage::LoadFindings {
    std::vector<int> skippedLines;
    bool passwordRequired = false;
    // True when the document now holds a password that the user must give (asked by the
    // window and compared with passwordMatches; on a mismatch the window resets the document).
    bool needsPassword() const { return passwordRequired; }
    const RoruzaDocument* doc = nullptr;
};

// Load steps up to the password: empties the document (list, password, stamp; the legend is
// the caller's to clear), clears what interrupted runs left (storage::clearLeftovers), extracts
// the buffer from the archive into workDir, reads and deletes it and sorts the list. Anything
// but a regular file under the agenda's name is refused (ArchiveUnreadable, "Error opening
// file: " and the path) without waiting on it. The file stamp and the file as it stood are
// recorded here too, so a reload by the watch never repeats for the same change and a save can
// tell whether another program wrote the file since. Only the buffer's entry is extracted.
// Errors are those of storage::LoadFindings; on every one the document is left empty, and on
// all but ArchiveUnreadable the file as it stood is recorded all the same. A file that is not
// there, or an archive without the buffer, is no failure: nothing is read.
common::Result<AgendaLoad> loadAgenda(RoruzaDocument& doc, const std::filesystem::path& workDir);

// Exact, case-sensitive comparison of what was typed with the stored password.
bool passwordMatches(const RoruzaDocument& doc, const std::string& typed);

// The agenda file's path with relative names taken from workDir.
std::filesystem::path resolvedPath(const RoruzaDocument& doc, const std::filesystem::path& workDir);

// For the file watch: true when something exists under the file's name (a regular file, or
// anything that the load will refuse) and its modification time differs from the document's
// stamp (or the document has none); the new time is put in `newStamp`. Never opens the file.
bool fileChangedSinceStamp(const RoruzaDocument& doc, const std::filesystem::path& workDir,
                           std::filesystem::file_time_type* newStamp = nullptr);

}  // namespace agenda
