#include "catalog/core/CatalogStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"
#include "common/AsciiCase.h"
#include "common/FileBytes.h"

namespace catalog {

const char* const kExtractFailedMessage = "Não foi possível abrir catalogo.";

namespace fs = std::filesystem;

namespace {

// Whatever stands under the buffer's name (a leftover, a link planted by someone else) goes
// first; the new file is then made by this call alone, never followed through a link.
std::optional<std::string> writeBufferFile(const fs::path& file, const std::string& bytes) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return common::fileErrorText(file, errno);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return common::fileErrorText(file, errno);
    int err = 0;
    std::size_t written = 0;
    while (err == 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno != EINTR) err = errno;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return common::fileErrorText(file, err);
    return std::nullopt;
}

std::optional<std::string> removeLeftover(const fs::path& buffer) {
    std::error_code ec;
    fs::remove(buffer, ec);
    if (ec) return common::fileErrorText(buffer, ec.value());
    return std::nullopt;
}

// The buffer's member as the archive spells it; files made on Windows may use any letter case.
std::optional<std::string> bufferMember(const std::vector<archive::ZipEntry>& entries) {
    std::optional<std::string> found;
    for (const archive::ZipEntry& e : entries) {
        const std::string bare = e.bareName();
        if (bare == kBufferMemberName) return bare;
        if (!found && common::equalsIgnoringAsciiCase(bare, kBufferMemberName)) found = bare;
    }
    return found;
}

}  // namespace

LoadOutcome loadCatalog(CatalogDocument& doc, const fs::path& workDir) {
    LoadOutcome outcome;
    outcome.firstAppended = doc.count();
    doc.password.clear();

    for (const char* name : {kBufferLowerName, kBufferMemberName}) {
        if (auto err = removeLeftover(workDir / name)) {
            outcome.bufferError = std::move(err);
            return outcome;
        }
    }

    outcome.fileExists = catalogFileExists(doc, workDir);
    if (!outcome.fileExists) return outcome;
    const fs::path file = resolvedPath(doc, workDir);

    std::vector<archive::ZipEntry> entries;
    try {
        entries = archive::List(file);
    } catch (const std::exception& e) {
        outcome.archiveError = e.what();
        return outcome;
    }

    fs::path buffer = workDir / kBufferMemberName;
    if (const auto member = bufferMember(entries)) {
        buffer = workDir / *member;
        if (auto err = removeLeftover(buffer)) {
            outcome.bufferError = std::move(err);
            return outcome;
        }
        try {
            archive::Extract(file, workDir, {*member});
        } catch (const std::exception& e) {
            outcome.extractFailed = true;
            outcome.extractDetail = e.what();
        }
    }

    std::error_code ec;
    if (fs::is_regular_file(buffer, ec)) {
        outcome.bufferFound = true;
        auto bytes = common::readFileBytes(buffer);
        fs::remove(buffer, ec);
        if (!bytes) {
            outcome.bufferError = bytes.error().message;
        } else {
            BufferContents contents = readBuffer(*bytes);
            outcome.headerInvalid = !contents.headerValid;
            if (contents.headerValid) {
                outcome.extendedFormat = contents.extended;
                outcome.irregularLines = std::move(contents.irregularLines);
                outcome.appended = contents.entries.size();
                doc.password = std::move(contents.password);
                doc.lastUpdateText = std::move(contents.lastUpdateText);
                doc.entries.reserve(doc.entries.size() + contents.entries.size());
                for (CatalogEntry& e : contents.entries) doc.entries.push_back(std::move(e));
            }
        }
    }
    outcome.passwordRequired = !doc.password.empty();
    doc.fileStamp = agenda::fileModificationTime(file);
    return outcome;
}

bool passwordMatches(const CatalogDocument& doc, const std::string& typed) { return typed == doc.password; }

void resetToNew(CatalogDocument& doc) {
    doc.entries.clear();
    doc.password.clear();
    doc.fileName = kNewCatalogName;
    doc.lastUpdateText.clear();
    doc.fileStamp.reset();
}

SaveOutcome saveCatalog(CatalogDocument& doc, const fs::path& workDir, common::Moment today) {
    return saveCatalog(doc, workDir, today, archive::Pack);
}

SaveOutcome saveCatalog(CatalogDocument& doc, const fs::path& workDir, common::Moment today,
                        const PackFunction& pack) {
    SaveOutcome outcome;
    const fs::path target = resolvedPath(doc, workDir);
    // The pack replaces the member of the buffer's own spelling: a file whose buffer is spelled
    // otherwise (made on Windows) gets it replaced under that spelling, never a second copy.
    std::string member = kBufferMemberName;
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) {
        try {
            if (auto found = bufferMember(archive::List(target))) member = *found;
        } catch (const std::exception&) {
            // Not an archive we can read: the pack reports it.
        }
    }
    const fs::path buffer = workDir / member;
    if (auto err = writeBufferFile(buffer, writeBuffer(doc, today))) {
        fs::remove(buffer, ec);
        outcome.kind = SaveOutcome::Kind::BufferError;
        outcome.message = std::move(*err);
        return outcome;
    }
    agenda::PackOutcome packed = agenda::CompactaTXT(buffer, target, pack);
    if (!packed.ok()) {
        outcome.kind = packed.kind == agenda::PackOutcome::Kind::Reported ? SaveOutcome::Kind::PackReported
                                                                          : SaveOutcome::Kind::PackRaised;
        outcome.message = std::move(packed.message);
        return outcome;
    }
    doc.fileStamp = agenda::fileModificationTime(target);
    doc.modified = false;
    return outcome;
}

fs::path resolvedPath(const CatalogDocument& doc, const fs::path& workDir) {
    const fs::path name(doc.fileName);
    return name.is_absolute() ? name : workDir / name;
}

bool catalogFileExists(const CatalogDocument& doc, const fs::path& workDir) {
    if (doc.fileName.empty()) return false;
    std::error_code ec;
    return fs::exists(resolvedPath(doc, workDir), ec);
}

bool fileChangedSinceStamp(const CatalogDocument& doc, const fs::path& workDir, fs::file_time_type* newStamp) {
    if (doc.fileName.empty()) return false;
    const auto now = agenda::fileModificationTime(resolvedPath(doc, workDir));
    if (!now) return false;
    if (newStamp) *newStamp = *now;
    return !doc.fileStamp || *doc.fileStamp != *now;
}

}  // namespace catalog
