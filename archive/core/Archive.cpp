// Pack and Extract run on libzip over our own file source; List reads what it needs of the
// file and hands it to our own walker.

#include "archive/core/Archive.h"
#include "archive/core/ArchiveFile.h"
#include "archive/core/ZipInput.h"
#include "common/AsciiCase.h"
#include "common/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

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

// Adds the file under its bare name, or puts it in place of the entry at `replacing` (by index:
// libzip's lookup by name finds only one of several entries of the same name).
void addFile(zip_t* za, const std::filesystem::path& file, std::optional<zip_uint64_t> replacing) {
    const std::string name = file.filename().string();
#ifdef ZIP_LENGTH_TO_END
    constexpr zip_int64_t kWholeFile = ZIP_LENGTH_TO_END;
#else
    constexpr zip_int64_t kWholeFile = -1;
#endif
    zip_source_t* source = zip_source_file(za, file.c_str(), 0, kWholeFile);
    if (!source) raise("Cannot read " + file.string() + ": " + zip_strerror(za));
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

class Extraction {
public:
    Extraction(zip_t* za, int dirFd, const ExtractLimits& limits) : m_za(za), m_dirFd(dirFd), m_limits(limits) {}

    void entry(zip_uint64_t index, const std::string& bare) {
        const std::string archived = zip_get_name(m_za, index, ZIP_FL_ENC_RAW);
        const std::optional<std::uint64_t> declared = declaredSize(index);
        if (declared) checkLimits(*declared, archived);
        // O_EXCL: an existing file (or anything else of that name, a dangling link included) is
        // never replaced; that entry is skipped, as unzip does when told never to overwrite.
        Fd out(::openat(m_dirFd, bare.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) {
            if (errno == EEXIST) return;
            raise("Cannot create " + bare + ": " + std::strerror(errno));
        }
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
        if (entryBytes > m_limits.entryBytes)
            raise("Entry " + archived + " is larger than the limit of " + std::to_string(m_limits.entryBytes) +
                  " bytes per entry");
        if (entryBytes > m_limits.totalBytes - std::min(m_total, m_limits.totalBytes))
            raise("Extracting " + archived + " would pass the limit of " + std::to_string(m_limits.totalBytes) +
                  " bytes per extraction");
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

// The archive opened for reading and the target folder, as every extraction needs them.
struct ExtractionSource {
    ExtractionSource(const std::filesystem::path& path, const std::filesystem::path& targetDir) {
        std::error_code error;
        if (path.empty() || !std::filesystem::exists(path, error)) report("Error - no zip file specified");
        dir = Fd(::open(targetDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.valid()) raise("Cannot open the directory " + targetDir.string() + ": " + std::strerror(errno));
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
    removeStaleTemporaries(archive);
    // An empty file holds nothing to keep, so it is written as a new archive (as zip does)
    // instead of being refused as "not a zip archive".
    std::error_code error;
    const bool empty = std::filesystem::is_regular_file(archive, error) && std::filesystem::file_size(archive, error) == 0;
    std::string openError;
    ZipHandle za(openArchive(archive, ZIP_CREATE | (empty ? ZIP_TRUNCATE : 0), openError));
    if (!za) raise("Cannot open archive " + openError);
    const zip_int64_t existing = zip_get_num_entries(za.get(), 0);
    for (const auto& file : files) {
        addFile(za.get(), file, removeNamesakes(za.get(), existing, file.filename().string()));
    }
    if (zip_close(za.get()) != 0) raise("Cannot write archive " + archive.string() + ": " + zip_strerror(za.get()));
    za.release();  // zip_close freed it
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

std::vector<ZipEntry> List(const std::filesystem::path& archive) {
    // Read where the walk looks rather than mapped: a file that another program cuts short
    // while it is walked would end the process with SIGBUS, and reads then simply come up short.
    auto file = common::openRegularFile(archive);
    if (!file) report("Error opening file: " + archive.string());
    ZipInput input(file->fd.get(), file->size);
    return listEntries(input);
}

}  // namespace archive
