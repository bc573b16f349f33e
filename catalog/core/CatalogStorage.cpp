#include "catalog/core/CatalogStorage.h"

#include <system_error>

#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"
#include "common/AsciiCase.h"
#include "common/FileBytes.h"

namespace catalog {

const char* const kExtractFailedMessage = "Não foi possível abrir catalogo.";

namespace fs = std::filesystem;

namespace {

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
        if (auto err = agenda::removeLeftoverBuffer(workDir / name)) {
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
        if (auto err = agenda::removeLeftoverBuffer(buffer)) {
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

    if (auto bytes = agenda::takeExtractedBuffer(buffer)) {
        outcome.bufferFound = true;
        if (!*bytes) {
            outcome.bufferError = bytes->error().message;
        } else {
            BufferContents contents = readBuffer(**bytes);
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
    // The buffer carries the password in the clear: a file for the user alone, never written
    // through a link that someone left under its name.
    if (const common::Status written = common::writeFreshFile(buffer, writeBuffer(doc, today)); !written) {
        outcome.kind = SaveOutcome::Kind::BufferError;
        outcome.message = written.error().message;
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
