#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/core/ArchiveCalls.h"
#include "common/Result.h"
#include "storage/core/FileIdentity.h"

// A text buffer inside an archive file: what the agenda and the catalog files both are. The
// buffer's own format is the document's; this is how it gets in and out of its file.
namespace storage {

// The archive operation that packs: archive::Pack unless a test puts another in its place.
using archive::PackFunction;

// Packs a text file into an archive (created when missing; the entry of the same bare name is
// replaced, the others kept) and deletes the text file in every case. The archive component
// leaves the archive as it was when the pack fails. Nothing to pack is no failure. Errors:
// ArchiveRaised (the window shows "Não foi possível gravar os dados."; the message is the
// engine's detail, a cause the system named in the user's words) and ArchiveReported (the
// component's own message, shown as it is).
common::Status CompactaTXT(const std::filesystem::path& textFile, const std::filesystem::path& archive);
common::Status CompactaTXT(const std::filesystem::path& textFile, const std::filesystem::path& archive,
                           const PackFunction& pack);

// The message of a save that found the file changed on disk since it was loaded.
std::string changedOnDiskMessage(const std::filesystem::path& file);

// The modification time of a regular file, or nothing when there is none.
std::optional<std::filesystem::file_time_type> fileModificationTime(const std::filesystem::path& file);

// For the file watches: true when something exists under the file's name (a regular file, or
// anything that the load will refuse) and its modification time differs from `stamp` (or there
// is none); the new time is put in `newStamp`. Never opens the file: a FIFO or a device put in
// the file's place counts as a change, so the reload refuses it with the load's own message
// instead of the watch passing over it (or waiting on it) for ever.
bool fileChangedSince(const std::filesystem::path& file, const std::optional<std::filesystem::file_time_type>& stamp,
                      std::filesystem::file_time_type* newStamp);

// The buffer a load extracts into the work folder. An earlier run that stopped between
// extracting and deleting leaves its buffer behind; the extraction never overwrites, so that
// old buffer would be read in place of the file's: it is removed first (the error,
// BufferUnreadable, names what could not be removed).
common::Status removeLeftoverBuffer(const std::filesystem::path& buffer);

// What interrupted runs leave, cleared before a load reads anything: the buffers of
// `bufferNames` in workDir, and the temporaries of an interrupted save beside the file (the
// link's target when the file is a link, where saves write them). The error is
// removeLeftoverBuffer's, for a buffer that could not be removed.
common::Status clearLeftovers(const std::filesystem::path& file, const std::filesystem::path& workDir,
                              std::initializer_list<const char*> bufferNames);

// The extraction step of a load: the buffer entry a save writes (archive::entryToRead), put
// into workDir after whatever stood under its name there was removed.
struct BufferExtraction {
    std::filesystem::path buffer;            // where the buffer is, or would have been
    // BufferUnreadable: a leftover could not be removed, the load stops; ExtractFailed: the
    // extraction failed (the engine's detail), the load goes on without a buffer.
    std::optional<common::Error> error;
    std::optional<std::string> bytes;        // the buffer's bytes
    bool inMemory = false;                   // read without a file being written
};
BufferExtraction extractBufferEntry(const std::filesystem::path& archiveFile, const std::filesystem::path& workDir,
                                    const std::vector<archive::ZipEntry>& entries, const std::string& memberName);
// After the extraction: nothing when no buffer came out, else its bytes (or the message of
// what could not be read). The buffer carries the password in the clear and is removed at once.
std::optional<common::Result<std::string>> takeExtractedBuffer(BufferExtraction& extracted);

// The whole read of a document file, the same for the agenda and the catalog: leftovers
// cleared, the entry list read, the buffer entry taken out and read, and the file as it stood
// recorded for the save's check.
struct BufferLoad {
    bool fileExists = false;
    // What went wrong: ArchiveUnreadable (the entry list could not be read: the load stops),
    // ExtractFailed (the engine's detail: the load goes on without a buffer) or BufferUnreadable
    // (the buffer, or a leftover, could not be read or removed: the message is shown as it is).
    std::optional<common::Error> error;
    bool bufferFound = false;
    std::string bytes;                        // the buffer, when found and read
    FileIdentity identity;                    // what the file was (or that there was none)
    std::optional<std::filesystem::file_time_type> stamp;  // its modification time, for the watch
};
BufferLoad loadBuffer(const std::filesystem::path& file, const std::filesystem::path& workDir,
                      const std::string& memberName, std::initializer_list<const char*> leftoverNames);

// What a document's load found besides its contents, the same for the agenda and the catalog.
// A load fails with BufferLoad's errors, or with InvalidFormat ("Formato do arquivo inválido.")
// when the buffer's header is not the document's; on ArchiveUnreadable the command that started
// it stops too.
struct LoadFindings {
    bool fileExists = false;   // false: there was no file; nothing was read
    bool bufferFound = false;  // false: the archive had no buffer; nothing was read
};

// Takes what `read` found into `findings`; false when the load stops there (no file, an
// unreadable archive, or no buffer that could be read).
bool takeFindings(const BufferLoad& read, LoadFindings& findings);

// The whole write of a document file. `file` may be a link: the file it names is written and
// the link stays. Under the file's lock: a file (or folder) the user may not write is refused;
// when `loaded` is the identity recorded for that same file and the file is no longer what it
// was, nothing is written (Changed); else `bytes` are packed into the file as the entry named
// as `buffer`: straight from memory, or, when a `pack` is given (tests give their own), through
// the file `buffer` (for the user alone, removed after). On success `saved` is what the file is.
// Errors (on any of them the file on disk is left as it was, and the document stays modified):
// Refused, Busy, Changed (changedOnDiskMessage), BufferUnwritable (the system's file error) and
// CompactaTXT's.
struct SavedFile {
    FileIdentity identity;
    std::optional<std::filesystem::file_time_type> stamp;
};
common::Status saveBuffer(const std::filesystem::path& file, const std::filesystem::path& buffer, std::string_view bytes,
                          const std::optional<FileIdentity>& loaded, const PackFunction& pack, SavedFile& saved);

}  // namespace storage
