#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "archive/core/Archive.h"
#include "common/Result.h"

namespace agenda {

// The texts the window shows for the outcomes below.
extern const char* const kPackFailedMessage;     // "Não foi possível gravar os dados."
extern const char* const kExtractFailedMessage;  // "Não foi possível abrir agenda."
extern const char* const kInvalidFormatMessage;  // "Formato do arquivo inválido."
// "A senha digitada para o arquivo [" + file name + "] não confere !"
std::string wrongPasswordMessage(const std::string& fileName);
// A note on the lines a load could not read whole (LoadOutcome::skippedLines), so the user
// knows before saving over them; empty when there are none.
std::string skippedLinesMessage(const std::vector<int>& lines);

// The archive operation that packs: archive::Pack unless a test puts another in its place.
using PackFunction = std::function<void(const std::filesystem::path& archive,
                                        const std::vector<std::filesystem::path>& files)>;

// How a pack into an archive ended.
struct PackOutcome {
    enum class Kind {
        Done,          // packed (or there was no text file to pack)
        Raised,        // the archive engine failed: the window shows "Não foi possível gravar os dados."
        Reported,      // the archive component's own message, shown as it is
    };
    Kind kind = Kind::Done;
    std::string message;   // engine detail for Raised, the text to show for Reported
    bool ok() const { return kind == Kind::Done; }
};

// Packs a text file into an archive (created when missing; the entry of the same bare name is
// replaced, the others kept) and deletes the text file in every case. The archive component
// leaves the archive as it was when the pack fails.
PackOutcome CompactaTXT(const std::filesystem::path& textFile, const std::filesystem::path& archive);
PackOutcome CompactaTXT(const std::filesystem::path& textFile, const std::filesystem::path& archive,
                        const PackFunction& pack);

// How a save ended. On any failure the document stays modified, keeps its old file stamp, and
// the agenda file on disk is left as it was.
struct SaveOutcome {
    enum class Kind { Saved, BufferError, PackRaised, PackReported };
    Kind kind = Kind::Saved;
    std::string message;  // the system's file error for BufferError, see PackOutcome otherwise
    bool ok() const { return kind == Kind::Saved; }
};

// Writes the buffer into `workDir`, packs it into doc.fileName (relative names are taken from
// workDir), records the file stamp and clears the modified flag on success. The buffer holds
// the password in the clear, so it is readable by the user alone while it exists.
SaveOutcome saveAgenda(RoruzaDocument& doc, const std::filesystem::path& workDir, Moment today);
SaveOutcome saveAgenda(RoruzaDocument& doc, const std::filesystem::path& workDir, Moment today,
                       const PackFunction& pack);

// What a load found; the window turns it into messages and the password question.
struct LoadOutcome {
    bool fileExists = false;
    // Set when the archive's entry list could not be read: the text to show; the load and the
    // command that started it stop, the document is left empty, the watch stays stopped.
    std::optional<std::string> archiveError;
    bool extractFailed = false;   // "Não foi possível abrir agenda." (the load went on)
    std::string extractDetail;
    bool bufferFound = false;     // false: the archive had no buffer; document left empty
    // The buffer was extracted but could not be read (or a leftover of an earlier run could
    // not be removed): the system's file error; the document is left empty.
    std::optional<std::string> bufferError;
    bool headerInvalid = false;   // "Formato do arquivo inválido."
    std::vector<int> skippedLines;
    bool passwordRequired = false;
    // True when the document now holds a password that the user must give (asked by the
    // window and compared with passwordMatches; on a mismatch the window resets the document).
    bool needsPassword() const { return passwordRequired; }
    const RoruzaDocument* doc = nullptr;
};

// Load steps up to the password: empties the document (list, password, stamp; the legend is
// the caller's to clear), removes a buffer left over from an interrupted run and the temporary
// files an interrupted save left beside the agenda file, extracts the buffer from the archive
// into workDir, reads and deletes it and sorts the list. Anything but a regular file under the
// agenda's name is refused (archiveError "Error opening file: " and the path) without waiting
// on it. The file stamp
// is recorded here too, so a reload by the watch never repeats for the same change.
// Only the buffer's entry is extracted: other entries of an archive from elsewhere have no use
// here and would only leave files of the archive's choosing in the working directory.
LoadOutcome loadAgenda(RoruzaDocument& doc, const std::filesystem::path& workDir);

// Exact, case-sensitive comparison of what was typed with the stored password.
bool passwordMatches(const RoruzaDocument& doc, const std::string& typed);

// The agenda file's path with relative names taken from workDir.
std::filesystem::path resolvedPath(const RoruzaDocument& doc, const std::filesystem::path& workDir);

// The buffer a load extracts into the work folder, for the agenda and the catalog alike.
// An earlier run that stopped between extracting and deleting leaves its buffer behind; the
// extraction never overwrites, so that old buffer would be read in place of the file's: it is
// removed first (nothing, or the message of what could not be removed).
std::optional<std::string> removeLeftoverBuffer(const std::filesystem::path& buffer);
// The extraction step of a load: the buffer entry a save writes (archive::entryToRead), put
// into workDir after whatever stood under its name there was removed.
struct BufferExtraction {
    std::filesystem::path buffer;            // where the buffer is, or would have been
    std::optional<std::string> bufferError;  // a leftover could not be removed: the load stops
    bool extractFailed = false;              // the extraction raised; the load goes on
    std::string extractDetail;
    std::optional<std::string> bytes;        // what the extraction wrote into the buffer
};
BufferExtraction extractBufferEntry(const std::filesystem::path& archiveFile, const std::filesystem::path& workDir,
                                    const std::vector<archive::ZipEntry>& entries, const std::string& memberName);
// After the extraction: nothing when no buffer came out, else its bytes (or the message of
// what could not be read). The buffer carries the password in the clear and is removed at once.
std::optional<common::Result<std::string>> takeExtractedBuffer(BufferExtraction& extracted);

// The modification time of the agenda file, or nothing when it does not exist.
std::optional<std::filesystem::file_time_type> fileModificationTime(const std::filesystem::path& file);

// For the file watch: true when something exists under the file's name (a regular file, or
// anything that the load will refuse) and its modification time differs from the document's
// stamp (or the document has none); the new time is put in `newStamp`. Never opens the file.
bool fileChangedSinceStamp(const RoruzaDocument& doc, const std::filesystem::path& workDir,
                           std::filesystem::file_time_type* newStamp = nullptr);

}  // namespace agenda
