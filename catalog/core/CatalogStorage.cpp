#include "catalog/core/CatalogStorage.h"

#include <system_error>

#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"
#include "common/FileBytes.h"

namespace catalog {

const char* const kExtractFailedMessage = "Não foi possível abrir catalogo.";

namespace fs = std::filesystem;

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

    agenda::BufferExtraction extracted = agenda::extractBufferEntry(file, workDir, entries, kBufferMemberName);
    if (extracted.bufferError) {
        outcome.bufferError = std::move(extracted.bufferError);
        return outcome;
    }
    outcome.extractFailed = extracted.extractFailed;
    outcome.extractDetail = std::move(extracted.extractDetail);

    if (auto bytes = agenda::takeExtractedBuffer(extracted)) {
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
    // The buffer keeps the spelling of the entry a load reads (a file made on Windows may spell
    // it otherwise); the pack puts it in place of every entry that extracts to that name, in any
    // folder or letter case, so the archive is left with the one entry the next load reads.
    std::string member = kBufferMemberName;
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) {
        try {
            if (auto found = archive::entryToRead(archive::List(target), kBufferMemberName))
                member = archive::bareName(*found);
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
