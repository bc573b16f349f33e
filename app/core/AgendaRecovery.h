#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "catalog/core/CatalogDocument.h"
#include "common/Moment.h"

// When the program must end with unsaved agenda changes and nobody can be asked (a signal,
// the end of the desktop session, a save that failed at exit), the changes go into a copy
// beside the agenda file instead of being lost, and the next start tells the user where.
namespace recovery {

// Saves a copy of `doc` under the recovery name, "NOME (recuperado DD-MM-YYYY HH-MM-SS).za"
// beside the agenda file (NOME: its name without the extension), with " 2", " 3"... after the
// parenthesis when that name is taken; the document itself (its name, its modified
// flag, its file stamp) is left as it is. When the agenda's folder cannot take the copy, the
// working directory is tried, and then the user's data folder (userDataFolder). A file already there is never written over, except `ownCopy`,
// the copy this run made before, which is renewed in place. Returns the file written, or
// nothing when no copy could be made.
std::optional<std::filesystem::path> saveRecoveryCopy(const agenda::RoruzaDocument& doc,
                                                      const std::filesystem::path& workDir,
                                                      common::Moment now,
                                                      const std::optional<std::filesystem::path>& ownCopy = {});

// The catalog's unsaved entries at such an exit: "NOME (recuperado DD-MM-YYYY HH-MM-SS).zc"
// beside the catalog file (or in the working directory, or the user's data folder), never over
// a file already there.
std::optional<std::filesystem::path> saveCatalogRecoveryCopy(const catalog::CatalogDocument& doc,
                                                             const std::filesystem::path& workDir,
                                                             common::Moment now);

// The notes left in the working directory for the next start, one for each document, and
// taking them back.
extern const char* const kNoteFileName;         // the agenda's
extern const char* const kCatalogNoteFileName;  // the catalog's
void leaveNote(const std::filesystem::path& workDir, const std::filesystem::path& copy,
               const char* noteName = kNoteFileName);
std::optional<std::filesystem::path> takeNote(const std::filesystem::path& workDir,
                                              const char* noteName = kNoteFileName);

// "$XDG_DATA_HOME/almanaquia" (or "~/.local/share/almanaquia"), where the installed program
// keeps its files; empty when neither is known.
std::filesystem::path userDataFolder();

// When no copy could be written anywhere (a full disk), the next start must still say that the
// changes were lost: a note naming what ("da agenda", "do catálogo") is left in the first place
// that takes it: the working directory, the user's data folder, or the temporary folder (often
// another disk), under a name of this user's. Taking the notes back gives what was lost.
void leaveLossNote(const std::filesystem::path& workDir, const std::string& what);
std::vector<std::string> takeLossNotes(const std::filesystem::path& workDir);
// What the next start tells for each of them.
std::string lossMessage(const std::string& what);

}  // namespace recovery
