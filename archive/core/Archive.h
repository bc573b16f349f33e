#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// The archive component's own error. `Reported` errors carry a message meant to be shown as it
// is ("Error - no files to zip", the List texts); `Raised` errors are engine failures for which
// the caller shows a message of its own (a pack that could not write, an extraction that failed).
class ArchiveError : public std::runtime_error {
public:
    enum class Kind { Raised, Reported };
    ArchiveError(Kind kind, const std::string& message, int systemError = 0)
        : std::runtime_error(message), m_kind(kind), m_systemError(systemError) {}
    Kind kind() const { return m_kind; }
    bool reported() const { return m_kind == Kind::Reported; }
    // The errno behind a failed write, when the system gave one (0 otherwise), so a caller can
    // name the cause in its own words (a full disk, a permission).
    int systemError() const { return m_systemError; }

private:
    Kind m_kind;
    int m_systemError;
};

// One entry as its local header (or, where the local header defers them, the central
// directory) describes it.
struct ZipEntry {
    std::uint16_t version = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;   // MS-DOS time
    std::uint16_t date = 0;   // MS-DOS date
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::string name;         // as stored (may hold folder names)
    std::uint64_t headerOffset = 0;  // where its local header starts in the file
    std::string bareName() const;  // the part after the last '/' or '\\'
};

// The part of an entry's name after the last '/' or '\\': the file it extracts to.
std::string bareName(const std::string& entryName);

// The entry a load reads for the file `fileName`: the entry of exactly that name (no folder),
// else the first that extracts to that name from a folder, else the first spelled in another
// letter case (files written on Windows, whose file system does not tell case apart). Pack
// replaces all of them by the one it adds, so after a save the load reads what was saved.
std::optional<std::string> entryToRead(const std::vector<ZipEntry>& entries, const std::string& fileName);

// Limits of what Extract writes, so a hostile archive cannot fill the disk.
constexpr std::uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;
constexpr std::uint64_t kMaxTotalBytes = 512ull * 1024 * 1024;

// Adds each file as an entry named by its bare file name (deflate, level 9), replacing the
// entries that extract to the same file (that name, in any folder, in any letter case) and
// keeping the others; creates the archive when missing. The new archive is written beside the
// old one and renamed over it once it is whole and on the disk, so on any failure (or a power
// loss) the archive on disk is the old one or the new one; what an interrupted earlier change
// left beside it is removed first. Throws ArchiveError.
void Pack(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files);

// As Pack, for one entry `entryName` (a bare name) whose bytes are in memory: nothing of them is
// written anywhere but into the archive.
void PackBytes(const std::filesystem::path& archive, const std::string& entryName, std::string_view bytes);

// Extracts the named entries (matched by bare name), or all when `names` is empty, into
// `targetDir` under their bare names; never overwrites an existing file (that entry is skipped),
// never writes outside `targetDir` (folder entries, and names whose bare part is "." or "..",
// are skipped). A file left half-written by a failure is removed. Throws ArchiveError.
void Extract(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
             const std::vector<std::string>& names = {});

// Extract under other limits than the defaults (tests use small ones to exercise them cheaply).
struct ExtractLimits {
    std::uint64_t entryBytes = kMaxEntryBytes;
    std::uint64_t totalBytes = kMaxTotalBytes;
};
void Extract(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
             const std::vector<std::string>& names, const ExtractLimits& limits);

// Extracts the one entry stored under exactly `entryName` (folders and letter case included;
// the first, should several bear it) into `targetDir` under its bare name, as Extract does.
// Throws ArchiveError, also when there is no such entry.
void ExtractEntry(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
                  const std::string& entryName, const ExtractLimits& limits = {});

// Extracts `entry`, one that List gave for this archive, into `targetDir` under its bare name
// as ExtractEntry does, and gives back the bytes it wrote, so that a caller who reads the file
// at once need not read it back. An entry stored or deflated, as every archive this program
// writes holds them, is read and checked (its length and CRC) before the file is created, so a
// damaged entry leaves no file; any other goes through ExtractEntry. Nothing is given when
// the entry was skipped because a file of its name is there. Throws ArchiveError.
std::optional<std::string> ExtractEntryBytes(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
                                             const ZipEntry& entry, const ExtractLimits& limits = {});

// The bytes of `entry`, one that List gave for this archive, read into memory and checked (its
// length and CRC) without any file being written: for an entry stored or deflated, as every
// archive this program writes holds them. Nothing for an entry of another method, which only
// ExtractEntryBytes can take out. Throws ArchiveError.
std::optional<std::string> ReadEntryBytes(const std::filesystem::path& archive, const ZipEntry& entry,
                                          const ExtractLimits& limits = {});

// Removes what an interrupted Pack of `archive` left beside it: regular files of the user
// named as Pack names its temporaries ("NAME.gravando-" and ten random letters and digits) that
// are empty or begin like an archive and that no running change holds locked. Every other name
// ("NAME.backup", "NAME.Ab3xYz") stays. Best effort: what cannot be removed is left alone.
void removeStaleTemporaries(const std::filesystem::path& archive);
// True when `name` (a bare file name) is one that Pack can give a temporary of `archive`.
bool isTemporaryOf(const std::filesystem::path& archive, const std::string& name);

// The entry list read by our own walk over the local headers. Throws ArchiveError (Reported)
// with the walker's texts.
std::vector<ZipEntry> List(const std::filesystem::path& archive);
// The same walk over bytes in memory (the file variant is a thin wrapper over it).
std::vector<ZipEntry> listEntries(std::span<const std::byte> bytes);

}  // namespace archive
