#include "catalog/core/CatalogStorage.h"

#include <system_error>

#include "archive/core/ArchiveCalls.h"
#include "catalog/core/CatalogBuffer.h"

namespace catalog {

const char* const kExtractFailedMessage = "Não foi possível abrir catalogo.";

namespace fs = std::filesystem;

common::Result<CatalogLoad> loadCatalog(CatalogDocument& doc, const fs::path& workDir) {
    CatalogLoad load;
    load.firstAppended = doc.count();
    doc.password.clear();

    const fs::path file = doc.fileName.empty() ? fs::path() : resolvedPath(doc, workDir);
    storage::BufferLoad read = storage::loadBuffer(file, workDir, kBufferMemberName, {kBufferLowerName, kBufferMemberName});
    const bool goesOn = storage::takeFindings(read, load);
    if (!load.fileExists && !read.error) doc.loadedFile = read.identity;
    if (!goesOn) {
        if (read.error) return std::move(*read.error);
        return load;
    }
    std::optional<common::Error> failure = std::move(read.error);
    if (read.bufferFound && !failure) {
        BufferContents contents = readBuffer(read.bytes);
        if (!contents.headerValid) {
            failure = common::Error{std::string(), common::ErrorCode::InvalidFormat};
        } else if (!contents.refusal.empty()) {
            failure = common::Error{doc.fileName + ": " + contents.refusal, common::ErrorCode::BufferUnreadable};
        } else {
            load.extendedFormat = contents.extended;
            load.irregularLines = std::move(contents.irregularLines);
            load.appended = contents.entries.size();
            doc.password = std::move(contents.password);
            doc.lastUpdateText = std::move(contents.lastUpdateText);
            doc.entries.reserve(doc.entries.size() + contents.entries.size());
            for (CatalogEntry& e : contents.entries) doc.entries.push_back(std::move(e));
        }
    }
    load.passwordRequired = !doc.password.empty();
    doc.fileStamp = read.stamp;
    doc.loadedFile = std::move(read.identity);
    if (failure) return std::move(*failure);
    return load;
}

bool passwordMatches(const CatalogDocument& doc, const std::string& typed) { return typed == doc.password; }

void resetToNew(CatalogDocument& doc) {
    doc.entries.clear();
    doc.password.clear();
    doc.fileName = kNewCatalogName;
    doc.lastUpdateText.clear();
    doc.fileStamp.reset();
    doc.loadedFile.reset();
}

common::Status saveCatalog(CatalogDocument& doc, const fs::path& workDir, common::Moment today) {
    return saveCatalog(doc, workDir, today, PackFunction());
}

common::Status saveCatalog(CatalogDocument& doc, const fs::path& workDir, common::Moment today,
                           const PackFunction& pack) {
    const fs::path file = resolvedPath(doc, workDir);
    const fs::path target = storage::resolveLinks(file);
    // The buffer keeps the spelling of the entry a load reads (a file made on Windows may spell
    // it otherwise); the pack puts it in place of every entry that extracts to that name, in any
    // folder or letter case, so the archive is left with the one entry the next load reads.
    std::string member = kBufferMemberName;
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) {
        // Not an archive we can read: the pack reports it.
        if (const auto entries = archive::listArchive(target))
            if (auto found = archive::entryToRead(*entries, kBufferMemberName)) member = archive::bareName(*found);
    }
    storage::SavedFile saved;
    common::Status outcome = storage::saveBuffer(file, workDir / member, writeBuffer(doc, today), doc.loadedFile, pack, saved);
    if (!outcome.ok()) return outcome;
    doc.fileStamp = saved.stamp;
    doc.loadedFile = std::move(saved.identity);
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
    return storage::fileChangedSince(resolvedPath(doc, workDir), doc.fileStamp, newStamp);
}

}  // namespace catalog
