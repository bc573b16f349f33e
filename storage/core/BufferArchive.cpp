#include "storage/core/BufferArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/FileBytes.h"
#include "storage/core/FileLock.h"
#include "storage/core/StorageTexts.h"
#include "storage/core/SystemErrorText.h"

namespace storage {

namespace fs = std::filesystem;

namespace {

// The buffer, created afresh for the user alone and never through a link left under its name;
// the error in the user's words.
common::Status writeBufferFile(const fs::path& file, std::string_view bytes) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return common::Error{fileErrorText(file, errno)};
    common::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return common::Error{fileErrorText(file, errno)};
    int err = ::fchmod(fd.get(), 0600) != 0 ? errno : 0;  // whatever the umask
    if (err == 0) err = common::writeAll(fd.get(), bytes.data(), bytes.size());
    if (::close(fd.release()) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(file.c_str());  // half a buffer is no use to anyone
        return common::Error{fileErrorText(file, err)};
    }
    return {};
}

}  // namespace

namespace {

// A failed pack, with a cause the system named (a full disk) told in the user's words.
common::Error packFailure(const fs::path& archivePath, common::Error error) {
    if (error.systemError != 0) error.message = fileErrorText(archivePath, error.systemError);
    return error;
}

}  // namespace

common::Status CompactaTXT(const fs::path& textFile, const fs::path& archivePath) {
    return CompactaTXT(textFile, archivePath, archive::Pack);
}

common::Status CompactaTXT(const fs::path& textFile, const fs::path& archivePath, const PackFunction& pack) {
    std::error_code ec;
    if (!fs::exists(textFile, ec)) return {};
    common::Status packed = archive::packWith(pack, archivePath, {textFile});
    fs::remove(textFile, ec);
    if (!packed) return packFailure(archivePath, packed.error());
    return packed;
}

std::string changedOnDiskMessage(const fs::path& file) {
    return "O arquivo " + file.string() + " foi alterado por outro programa depois de aberto. Nada foi gravado.";
}

std::optional<fs::file_time_type> fileModificationTime(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto t = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return t;
}

bool fileChangedSince(const fs::path& file, const std::optional<fs::file_time_type>& stamp,
                      fs::file_time_type* newStamp) {
    std::error_code ec;
    if (file.empty() || !fs::exists(fs::status(file, ec))) return false;
    const auto now = fs::last_write_time(file, ec);
    if (ec) return false;
    if (newStamp) *newStamp = now;
    return !stamp || *stamp != now;
}

common::Status removeLeftoverBuffer(const fs::path& buffer) {
    std::error_code ec;
    fs::remove(buffer, ec);
    if (ec) return common::Error{fileErrorText(buffer, ec.value()), common::ErrorCode::BufferUnreadable};
    return {};
}

common::Status clearLeftovers(const fs::path& file, const fs::path& workDir,
                              std::initializer_list<const char*> bufferNames) {
    for (const char* name : bufferNames)
        if (common::Status removed = removeLeftoverBuffer(workDir / name); !removed) return removed;
    if (!file.empty()) archive::removeStaleTemporaries(resolveLinks(file));
    return {};
}

BufferExtraction extractBufferEntry(const fs::path& archiveFile, const fs::path& workDir,
                                    const std::vector<archive::ZipEntry>& entries, const std::string& memberName) {
    BufferExtraction out;
    out.buffer = workDir / memberName;
    const auto name = archive::entryToRead(entries, memberName);
    if (!name) return out;
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const archive::ZipEntry& e) { return e.name == *name; });
    if (entry == entries.end()) return out;
    out.buffer = workDir / archive::bareName(*name);
    if (const common::Status removed = removeLeftoverBuffer(out.buffer); !removed) {
        out.error = removed.error();
        return out;
    }
    // The buffer holds the password in the clear: read into memory where the entry allows it,
    // so that no copy of it is ever on the disk; written out only for an entry of a method that
    // only the engine can take out.
    auto bytes = archive::readEntry(archiveFile, *entry);
    if (bytes && *bytes) {
        out.inMemory = true;
    } else if (bytes) {
        bytes = archive::extractEntry(archiveFile, workDir, *entry);
    }
    if (!bytes) {
        out.error = common::Error{bytes.error().message, common::ErrorCode::ExtractFailed};
        return out;
    }
    out.bytes = std::move(*bytes);
    return out;
}

std::optional<common::Result<std::string>> takeExtractedBuffer(BufferExtraction& extracted) {
    std::error_code ec;
    if (extracted.bytes) {
        if (!extracted.inMemory) fs::remove(extracted.buffer, ec);
        return common::Result<std::string>(std::move(*extracted.bytes));
    }
    if (!fs::is_regular_file(extracted.buffer, ec)) return std::nullopt;
    auto bytes = common::readFileBytes(extracted.buffer);
    fs::remove(extracted.buffer, ec);
    return bytes;
}

BufferLoad loadBuffer(const fs::path& file, const fs::path& workDir, const std::string& memberName,
                      std::initializer_list<const char*> leftoverNames) {
    BufferLoad out;
    const fs::path target = resolveLinks(file);
    out.identity = identify(target);
    if (const common::Status cleared = clearLeftovers(fs::path(), workDir, leftoverNames); !cleared) {
        out.error = cleared.error();
        return out;
    }
    std::error_code ec;
    out.fileExists = !file.empty() && fs::exists(fs::symlink_status(target, ec));
    if (!out.fileExists) return out;
    archive::removeStaleTemporaries(target);

    const auto entries = archive::listArchive(target);
    if (!entries) {
        out.error = common::Error{entries.error().message, common::ErrorCode::ArchiveUnreadable};
        return out;
    }
    BufferExtraction extracted = extractBufferEntry(target, workDir, *entries, memberName);
    if (extracted.error && extracted.error->code == common::ErrorCode::BufferUnreadable) {
        out.error = std::move(extracted.error);
        return out;
    }
    out.error = std::move(extracted.error);
    if (auto bytes = takeExtractedBuffer(extracted)) {
        out.bufferFound = true;
        if (!*bytes) {
            // A failed extraction is what the user hears of, and the engine's detail says more.
            if (!out.error) out.error = common::Error{bytes->error().message, common::ErrorCode::BufferUnreadable};
        } else {
            out.bytes = std::move(**bytes);
        }
    }
    out.stamp = fileModificationTime(target);
    return out;
}

common::Status saveBuffer(const fs::path& file, const fs::path& buffer, std::string_view bytes,
                          const std::optional<FileIdentity>& loaded, const PackFunction& pack, SavedFile& saved) {
    using common::ErrorCode;
    // Resolved once: the lock, the checks and the write all concern the same file.
    const fs::path target = resolveLinks(file);
    auto lock = FileLock::acquire(target);
    if (!lock) {
        // Another writer, or a file (or folder) that cannot even be opened to be locked.
        const std::string& message = lock.error().message;
        return common::Error{message, message == busyMessage(target) ? ErrorCode::Busy : ErrorCode::Refused};
    }
    if (common::Status writable = mayWrite(target); !writable) return writable;
    // A file removed since the load leaves nobody's work to keep: the save puts ours there.
    if (const FileIdentity now = identify(target); loaded && loaded->path == target && now.exists && !loaded->sameAs(now))
        return common::Error{changedOnDiskMessage(file), ErrorCode::Changed};
    common::Status packed;
    if (!pack) {
        // The buffer carries the password in the clear: it goes from memory into the archive
        // and is never a file of its own.
        packed = archive::packEntryBytes(target, buffer.filename().string(), bytes);
        if (!packed) packed = packFailure(target, packed.error());
    } else {
        // Nothing reaches the file unless the whole buffer is on disk first: a file for the
        // user alone, never written through a link that someone left under its name.
        if (const common::Status written = writeBufferFile(buffer, bytes); !written)
            return common::Error{written.error().message, ErrorCode::BufferUnwritable};
        packed = CompactaTXT(buffer, target, pack);
    }
    if (!packed) return packed;
    saved.identity = identify(target);
    saved.stamp = fileModificationTime(target);
    return {};
}

bool takeFindings(const BufferLoad& read, LoadFindings& findings) {
    findings.fileExists = read.fileExists;
    if (!read.fileExists) return false;
    if (read.error && (read.error->code == common::ErrorCode::ArchiveUnreadable ||
                       (read.error->code == common::ErrorCode::BufferUnreadable && !read.bufferFound)))
        return false;
    findings.bufferFound = read.bufferFound;
    return true;
}

}  // namespace storage
