#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalog/core/CatalogDocument.h"
#include "common/Moment.h"
#include "storage/core/BufferArchive.h"
#include "storage/core/StorageTexts.h"

namespace catalog {

// The texts the window shows for the outcomes below; the ones shared with the agenda
// ("Formato do arquivo inválido.", "Não foi possível gravar os dados.", the wrong password,
// the note on the entry lines a load completed or cut) come from storage/core/StorageTexts.h.
extern const char* const kExtractFailedMessage;  // "Não foi possível abrir catalogo."

using storage::PackFunction;

// What a load found (storage::LoadFindings); the window turns it into messages and the
// password question.
struct CatalogLoad : storage::LoadFindings {
    bool extendedFormat = false;
    std::size_t firstAppended = 0;  // index of the first entry the load appended
    std::size_t appended = 0;       // how many it appended
    std::vector<int> irregularLines;
    bool passwordRequired = false;  // the window asks and compares with passwordMatches
    bool needsPassword() const { return passwordRequired; }
};

// Appends the entries of doc.fileName (relative names are taken from workDir) to the document;
// the callers empty it first where they mean to replace it. Clears the password first and takes
// the file's; takes the last-update date; records the file stamp and the file as it stood.
// Clears what interrupted runs left first (storage::clearLeftovers: the extraction never
// overwrites, so a leftover buffer would be read in place of the file's). Only the buffer's
// member is extracted. The modified flag is left as it was. Errors are those of
// storage::LoadFindings (a buffer past the format's limits is BufferUnreadable); on every one
// the document keeps the entries it held, without password. A file that is not there, or an
// archive without the buffer, is no failure: nothing is read.
common::Result<CatalogLoad> loadCatalog(CatalogDocument& doc, const std::filesystem::path& workDir);

// Exact, case-sensitive comparison of what was typed with the stored password.
bool passwordMatches(const CatalogDocument& doc, const std::string& typed);

// What a refused password leaves: no entries, no password, the new catalog's name and no date.
void resetToNew(CatalogDocument& doc);

// Packs the buffer into doc.fileName through storage::saveBuffer: straight from memory (with a
// `pack` of its own, through a file in workDir for the user alone, as it holds the password in
// the clear); a link is saved through to its file; a file the user may not write, or one another
// program wrote since the load, is refused before anything is written. Records the file stamp;
// only then is the modified flag cleared: on any failure the document stays modified, keeps its
// stamp, and the catalog file on disk is left byte for byte as it was.
common::Status saveCatalog(CatalogDocument& doc, const std::filesystem::path& workDir, common::Moment today);
common::Status saveCatalog(CatalogDocument& doc, const std::filesystem::path& workDir, common::Moment today,
                           const PackFunction& pack);

// The catalog file's path with relative names taken from workDir.
std::filesystem::path resolvedPath(const CatalogDocument& doc, const std::filesystem::path& workDir);

// True when a catalog file of that name is there to load (an empty name never is).
bool catalogFileExists(const CatalogDocument& doc, const std::filesystem::path& workDir);

// For the file watch, as the agenda's (storage::fileChangedSince): a FIFO or a device put in
// the file's place counts as a change too.
bool fileChangedSinceStamp(const CatalogDocument& doc, const std::filesystem::path& workDir,
                           std::filesystem::file_time_type* newStamp = nullptr);

}  // namespace catalog
