// Pack and Extract run on libzip over our own file source; List reads what it needs of the
// file and hands it to our own walker.

#include "archive/core/Archive.h"
#include "archive/core/ArchiveFile.h"
#include "archive/core/ZipBytes.h"
#include "archive/core/ZipInput.h"
#include "common/AsciiCase.h"
#include "common/FileBytes.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace archive {

namespace {

[[noreturn]] void report(const std::string& text) { throw ArchiveError(ArchiveError::Kind::Reported, text); }
[[noreturn]] void raise(const std::string& text) { throw ArchiveError(ArchiveError::Kind::Raised, text); }

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

using Fd = common::UniqueFd;

// ---- Pack ----------------------------------------------------------------------------------

// libzip reads the added files and writes the whole archive at zip_close, through the source of
// ArchiveFile.h, into a temporary file that replaces the old one only when everything succeeded;
// discarding the handle on any earlier failure leaves the archive on disk untouched.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Entries that extract to the same file as `bare` (in a folder, or spelled in another letter
// case, which the file systems the documents come from do not tell apart) would be read in
// place of the one added, or beside it: the new entry replaces them all. The first entry of
// exactly that name is the one replaced in place (its index is returned); every other goes.
// Only the first `existing` entries are looked at, so files added by the same call stay.
std::optional<zip_uint64_t> removeNamesakes(zip_t* za, zip_int64_t existing, const std::string& bare) {
    std::optional<zip_uint64_t> kept;
    for (zip_int64_t i = 0; i < existing; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(za, index, ZIP_FL_ENC_RAW);
        if (!name || !common::equalsIgnoringAsciiCase(bareName(name), bare)) continue;
        if (!kept && name == bare) {
            kept = index;
            continue;
        }
        if (zip_delete(za, index) != 0) raise("Cannot replace " + std::string(name) + ": " + zip_strerror(za));
    }
    return kept;
}

// Adds `source` under `name`, or puts it in place of the entry at `replacing` (by index:
// libzip's lookup by name finds only one of several entries of the same name). Takes the source.
void addSource(zip_t* za, const std::string& name, zip_source_t* source, std::optional<zip_uint64_t> replacing) {
    zip_int64_t index = -1;
    if (replacing) {
        if (zip_file_replace(za, *replacing, source, 0) == 0) index = static_cast<zip_int64_t>(*replacing);
    } else {
        index = zip_file_add(za, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    }
    if (index < 0) {
        zip_source_free(source);
        raise("Cannot add " + name + " to the archive: " + zip_strerror(za));
    }
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0)
        raise("Cannot set the compression of " + name + ": " + zip_strerror(za));
}

void addFile(zip_t* za, const std::filesystem::path& file, std::optional<zip_uint64_t> replacing) {
#ifdef ZIP_LENGTH_TO_END
    constexpr zip_int64_t kWholeFile = ZIP_LENGTH_TO_END;
#else
    constexpr zip_int64_t kWholeFile = -1;
#endif
    zip_source_t* source = zip_source_file(za, file.c_str(), 0, kWholeFile);
    if (!source) raise("Cannot read " + file.string() + ": " + zip_strerror(za));
    addSource(za, file.filename().string(), source, replacing);
}

// The archive opened for a change: what an interrupted change left beside it removed first, and
// an empty file (which holds nothing to keep) written as a new archive, as zip does, instead of
// being refused as "not a zip archive".
ZipHandle openForChange(const std::filesystem::path& archive) {
    removeStaleTemporaries(archive);
    std::error_code error;
    const bool empty = std::filesystem::is_regular_file(archive, error) && std::filesystem::file_size(archive, error) == 0;
    std::string openError;
    ZipHandle za(openArchive(archive, ZIP_CREATE | (empty ? ZIP_TRUNCATE : 0), openError));
    if (!za) raise("Cannot open archive " + openError);
    return za;
}

void commitChange(ZipHandle& za, const std::filesystem::path& archive) {
    if (zip_close(za.get()) != 0) {
        zip_error_t* zipError = zip_get_error(za.get());
        const int err = zip_error_system_type(zipError) == ZIP_ET_SYS ? zip_error_code_system(zipError) : 0;
        throw ArchiveError(ArchiveError::Kind::Raised,
                           "Cannot write archive " + archive.string() + ": " + zip_strerror(za.get()), err);
    }
    za.release();  // zip_close freed it
}

// ---- Extract -------------------------------------------------------------------------------

struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A bare name that is a single, ordinary path component: anything else could leave the target
// directory or name the directory itself.
bool extractable(const std::string& bare) {
    return !bare.empty() && bare != "." && bare != ".." && bare.find('\0') == std::string::npos;
}

bool wanted(const std::string& bare, const std::vector<std::string>& names) {
    if (names.empty()) return true;
    for (const std::string& name : names)
        if (bareName(name) == bare) return true;
    return false;
}

void checkLimits(const ExtractLimits& limits, std::uint64_t extracted, std::uint64_t entryBytes,
                 const std::string& archived) {
    if (entryBytes > limits.entryBytes)
        raise("Entry " + archived + " is larger than the limit of " + std::to_string(limits.entryBytes) +
              " bytes per entry");
    if (entryBytes > limits.totalBytes - std::min(extracted, limits.totalBytes))
        raise("Extracting " + archived + " would pass the limit of " + std::to_string(limits.totalBytes) +
              " bytes per extraction");
}

// The folder an extraction writes into.
Fd openTargetDir(const std::filesystem::path& targetDir) {
    Fd dir(::open(targetDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) raise("Cannot open the directory " + targetDir.string() + ": " + std::strerror(errno));
    return dir;
}

// The file an entry extracts to, created afresh. O_EXCL: an existing file (or anything else of
// that name, a dangling link included) is never replaced; the descriptor is then invalid and
// the entry is skipped, as unzip does when told never to overwrite.
Fd createEntryFile(int dirFd, const std::string& bare) {
    Fd out(::openat(dirFd, bare.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid() && errno != EEXIST) raise("Cannot create " + bare + ": " + std::strerror(errno));
    return out;
}

class Extraction {
public:
    Extraction(zip_t* za, int dirFd, const ExtractLimits& limits) : m_za(za), m_dirFd(dirFd), m_limits(limits) {}

    void entry(zip_uint64_t index, const std::string& bare) {
        const std::string archived = zip_get_name(m_za, index, ZIP_FL_ENC_RAW);
        const std::optional<std::uint64_t> declared = declaredSize(index);
        if (declared) checkLimits(*declared, archived);
        Fd out = createEntryFile(m_dirFd, bare);
        if (!out.valid()) return;
        try {
            copy(index, archived, declared, out.get());
            if (::close(out.release()) != 0) raise("Cannot write " + bare + ": " + std::strerror(errno));
        } catch (...) {
            ::unlinkat(m_dirFd, bare.c_str(), 0);
            throw;
        }
    }

private:
    // What the archive admits lets a too-large entry be refused before anything is written;
    // the copy enforces the limits anyway, since a hostile archive may understate it.
    std::optional<std::uint64_t> declaredSize(zip_uint64_t index) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
        return st.size;
    }

    void checkLimits(std::uint64_t entryBytes, const std::string& archived) const {
        archive::checkLimits(m_limits, m_total, entryBytes, archived);
    }

    // libzip checks the CRC but not the length, so an entry that inflates to more (or less)
    // than its declared size is caught here: that is a damaged or hostile entry either way.
    void copy(zip_uint64_t index, const std::string& archived, std::optional<std::uint64_t> declared, int out) {
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(m_za, index, 0));
        if (!in) raise("Cannot read entry " + archived + ": " + zip_strerror(m_za));
        // Large pieces: inflate runs fastest into a large output, and there are fewer writes.
        constexpr std::uint64_t kPiece = 1024 * 1024;
        const auto piece = static_cast<std::size_t>(std::min(kPiece, declared ? *declared + 1 : kPiece));
        const auto buffer = std::make_unique_for_overwrite<char[]>(piece);
        std::uint64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), buffer.get(), piece);
            if (got < 0) raise("Cannot read entry " + archived + ": " + zip_file_strerror(in.get()));
            if (got == 0) break;
            written += static_cast<std::uint64_t>(got);
            checkLimits(written, archived);
            if (declared && written > *declared)
                raise("Entry " + archived + " inflates to more than its declared " + std::to_string(*declared) + " bytes");
            writeAll(out, buffer.get(), static_cast<std::size_t>(got), archived);
        }
        if (declared && written != *declared)
            raise("Entry " + archived + " holds " + std::to_string(written) + " bytes, not its declared " +
                  std::to_string(*declared));
        m_total += written;
        const int closed = zip_fclose(in.release());
        if (closed != 0) raise("Cannot read entry " + archived + ": " + zipErrorText(closed));
    }

    static void writeAll(int out, const char* data, std::size_t length, const std::string& archived) {
        if (const int err = common::writeAll(out, data, length))
            raise("Cannot write " + bareName(archived) + ": " + std::strerror(err));
    }

    zip_t* m_za;
    int m_dirFd;
    ExtractLimits m_limits;
    std::uint64_t m_total = 0;
};

// ---- Extract, stored and deflated entries -------------------------------------------------

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDescriptor = 0x0008;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::size_t kLocalHeaderSize = 30;

bool readExactly(int fd, void* into, std::size_t length, std::uint64_t offset) {
    return common::readAt(fd, into, length, offset) == static_cast<ssize_t>(length);
}

// The data of an entry stored or deflated, whose local header gives its sizes and CRC, read
// whole, inflated in one call into a buffer of its size and checked. Nothing for any other
// entry (encrypted, another method, sizes left to a data descriptor), or when the local header
// is no longer the one listed: the file changed since.
std::optional<std::string> readPlainEntry(const std::filesystem::path& path, const ZipEntry& entry,
                                          const ExtractLimits& limits) {
    if ((entry.method != kMethodStored && entry.method != kMethodDeflated) ||
        (entry.flags & (kFlagEncrypted | kFlagDescriptor | kFlagStrongEncryption)) != 0)
        return std::nullopt;
    auto file = common::openRegularFile(path);
    if (!file) raise("Cannot open archive " + file.error().message);
    const int fd = file->fd.get();
    std::array<std::byte, kLocalHeaderSize> header;
    if (!readExactly(fd, header.data(), header.size(), entry.headerOffset)) return std::nullopt;
    const std::span<const std::byte> h(header);
    const std::uint16_t nameLength = *zipbytes::u16(h, 26);
    const std::uint16_t extraLength = *zipbytes::u16(h, 28);
    if (zipbytes::u32(h, 0) != zipbytes::kLocalHeaderSig || zipbytes::u16(h, 6) != entry.flags ||
        zipbytes::u16(h, 8) != entry.method || nameLength != entry.name.size())
        return std::nullopt;
    std::string name(nameLength, '\0');
    if (!readExactly(fd, name.data(), name.size(), entry.headerOffset + kLocalHeaderSize) || name != entry.name)
        return std::nullopt;

    checkLimits(limits, 0, entry.uncompressedSize, entry.name);
    const std::uint64_t dataAt = entry.headerOffset + kLocalHeaderSize + nameLength + extraLength;
    if (entry.compressedSize > file->size || dataAt > file->size - entry.compressedSize)
        raise("Cannot read entry " + entry.name + ": the archive ends inside it");
    if (entry.method == kMethodStored && entry.compressedSize != entry.uncompressedSize)
        raise("Entry " + entry.name + " is stored with two different sizes");
    // Within the limits, so both sizes fit in memory and in zlib's counters.
    if (entry.compressedSize > limits.entryBytes + limits.entryBytes / 8 + 1024)
        raise("Entry " + entry.name + " is larger than the limit of " + std::to_string(limits.entryBytes) +
              " bytes per entry");
    const auto size = static_cast<std::size_t>(entry.uncompressedSize);
    std::string bytes;
    if (entry.method == kMethodStored) {
        bytes.resize(size);
        if (!readExactly(fd, bytes.data(), size, dataAt))
            raise("Cannot read entry " + entry.name + ": the archive ends inside it");
    } else {
        std::string packed(static_cast<std::size_t>(entry.compressedSize), '\0');
        if (!readExactly(fd, packed.data(), packed.size(), dataAt))
            raise("Cannot read entry " + entry.name + ": the archive ends inside it");
        // One byte more than declared: an entry that inflates to more is caught, not cut.
        bytes.resize(size + 1);
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) raise("Cannot read entry " + entry.name + ": out of memory");
        z.next_in = reinterpret_cast<Bytef*>(packed.data());
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(bytes.data());
        z.avail_out = static_cast<uInt>(bytes.size());
        const int status = inflate(&z, Z_FINISH);
        const std::uint64_t produced = z.total_out;
        inflateEnd(&z);
        if (produced > size)
            raise("Entry " + entry.name + " inflates to more than its declared " + std::to_string(size) + " bytes");
        // In libzip's words, which callers have always shown.
        if (status != Z_STREAM_END)
            raise("Cannot read entry " + entry.name + ": Zlib error: " + zError(status == Z_OK ? Z_BUF_ERROR : status));
        if (produced != size)
            raise("Entry " + entry.name + " holds " + std::to_string(produced) + " bytes, not its declared " +
                  std::to_string(size));
        bytes.resize(size);
    }
    if (libdeflate_crc32(0, bytes.data(), bytes.size()) != entry.crc32)
        raise("Cannot read entry " + entry.name + ": CRC error");
    return bytes;
}

// The archive opened for reading and the target folder, as every extraction needs them.
struct ExtractionSource {
    ExtractionSource(const std::filesystem::path& path, const std::filesystem::path& targetDir) {
        std::error_code error;
        if (path.empty() || !std::filesystem::exists(path, error)) report("Error - no zip file specified");
        dir = openTargetDir(targetDir);
        std::string openError;
        archive.reset(openArchive(path, ZIP_RDONLY, openError));
        if (!archive) raise("Cannot open archive " + openError);
    }
    Fd dir;
    ZipHandle archive;
};

}  // namespace

void Pack(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files) {
    if (archive.empty()) report("Error - no zip file specified");
    if (files.empty()) report("Error - no files to zip");
    // Checked before the archive is opened, so nothing of a half-valid request is written.
    for (const auto& file : files) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file, ignored)) raise("Cannot pack " + file.string() + ": not a readable file");
    }
    ZipHandle za = openForChange(archive);
    const zip_int64_t existing = zip_get_num_entries(za.get(), 0);
    for (const auto& file : files) {
        addFile(za.get(), file, removeNamesakes(za.get(), existing, file.filename().string()));
    }
    commitChange(za, archive);
}

void PackBytes(const std::filesystem::path& archive, const std::string& entryName, std::string_view bytes) {
    if (archive.empty()) report("Error - no zip file specified");
    ZipHandle za = openForChange(archive);
    const zip_int64_t existing = zip_get_num_entries(za.get(), 0);
    // The bytes stay the caller's until zip_close has written them.
    zip_source_t* source = zip_source_buffer(za.get(), bytes.data(), bytes.size(), 0);
    if (!source) raise("Cannot add " + entryName + " to the archive: " + zip_strerror(za.get()));
    addSource(za.get(), entryName, source, removeNamesakes(za.get(), existing, entryName));
    commitChange(za, archive);
}

void Extract(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
             const std::vector<std::string>& names) {
    Extract(archive, targetDir, names, ExtractLimits{});
}

void Extract(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
             const std::vector<std::string>& names, const ExtractLimits& limits) {
    ExtractionSource source(archive, targetDir);
    zip_t* za = source.archive.get();
    Extraction extraction(za, source.dir.get(), limits);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(za, index, ZIP_FL_ENC_RAW);
        if (!name) raise("Cannot read archive " + archive.string() + ": " + zip_strerror(za));
        const std::string bare = bareName(name);
        if (!extractable(bare) || !wanted(bare, names)) continue;
        extraction.entry(index, bare);
    }
}

void ExtractEntry(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
                  const std::string& entryName, const ExtractLimits& limits) {
    ExtractionSource source(archive, targetDir);
    // By a walk rather than libzip's lookup, which finds only one of several entries of a name.
    zip_t* za = source.archive.get();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    zip_int64_t index = 0;
    for (; index < count; ++index) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        if (name && name == entryName) break;
    }
    if (index == count) raise("The archive " + archive.string() + " holds no entry " + entryName);
    const std::string bare = bareName(entryName);
    if (!extractable(bare)) raise("The entry " + entryName + " names no file");
    Extraction(source.archive.get(), source.dir.get(), limits).entry(static_cast<zip_uint64_t>(index), bare);
}

std::optional<std::string> ExtractEntryBytes(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
                                             const ZipEntry& entry, const ExtractLimits& limits) {
    const std::string bare = bareName(entry.name);
    if (!extractable(bare)) raise("The entry " + entry.name + " names no file");
    std::optional<std::string> bytes = readPlainEntry(archive, entry, limits);
    if (!bytes) {
        std::error_code error;
        if (std::filesystem::symlink_status(targetDir / bare, error).type() != std::filesystem::file_type::not_found)
            return std::nullopt;  // skipped, as ExtractEntry would
        ExtractEntry(archive, targetDir, entry.name, limits);
        auto written = common::readFileBytes(targetDir / bare);
        if (!written) return std::nullopt;  // skipped, or not ours to read
        return std::move(*written);
    }
    const Fd dir = openTargetDir(targetDir);
    Fd out = createEntryFile(dir.get(), bare);
    if (!out.valid()) return std::nullopt;
    int err = common::writeAll(out.get(), bytes->data(), bytes->size());
    if (::close(out.release()) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlinkat(dir.get(), bare.c_str(), 0);
        raise("Cannot write " + bare + ": " + std::strerror(err));
    }
    return bytes;
}

std::optional<std::string> ReadEntryBytes(const std::filesystem::path& archive, const ZipEntry& entry,
                                          const ExtractLimits& limits) {
    return readPlainEntry(archive, entry, limits);
}

std::vector<ZipEntry> List(const std::filesystem::path& archive) {
    // Read where the walk looks rather than mapped: a file that another program cuts short
    // while it is walked would end the process with SIGBUS, and reads then simply come up short.
    auto file = common::openRegularFile(archive);
    if (!file) report("Error opening file: " + archive.string());
    ZipInput input(file->fd.get(), file->size);
    return listEntries(input);
}

}  // namespace archive
