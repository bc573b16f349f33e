#include "agenda/core/RoruzaStorage.h"

#include <system_error>

#include "agenda/core/RoruzaBuffer.h"

namespace agenda {

const char* const kExtractFailedMessage = "Não foi possível abrir agenda.";

namespace fs = std::filesystem;

namespace {

void takeContents(RoruzaDocument& doc, BufferContents&& contents) {
    doc.password = std::move(contents.password);
    // Five legend lines leave the other five entries as the caller cleared them.
    for (int k = 0; k < contents.legendLinesRead && k < kPriorityCount; ++k)
        doc.legend[static_cast<std::size_t>(k)] = std::move(contents.legend[static_cast<std::size_t>(k)]);
    doc.lastUpdateText = std::string(kLastUpdatePrefix) + contents.saveDateText;
    doc.activities = std::move(contents.activities);
}

}  // namespace

common::Status saveAgenda(RoruzaDocument& doc, const fs::path& workDir, Moment today) {
    return saveAgenda(doc, workDir, today, PackFunction());
}

common::Status saveAgenda(RoruzaDocument& doc, const fs::path& workDir, Moment today, const PackFunction& pack) {
    storage::SavedFile saved;
    common::Status outcome = storage::saveBuffer(resolvedPath(doc, workDir), workDir / kBufferFileName,
                                              writeBuffer(doc, today), doc.loadedFile, pack, saved);
    if (!outcome.ok()) return outcome;  // the document still differs from its file
    doc.fileStamp = saved.stamp;
    doc.loadedFile = std::move(saved.identity);
    doc.modified = false;
    return outcome;
}

common::Result<AgendaLoad> loadAgenda(RoruzaDocument& doc, const fs::path& workDir) {
    AgendaLoad load;
    load.doc = &doc;
    doc.clearContents();

    storage::BufferLoad read = storage::loadBuffer(resolvedPath(doc, workDir), workDir, kBufferFileName,
                                                   {kBufferFileName});
    const bool goesOn = storage::takeFindings(read, load);
    if (!load.fileExists && !read.error) doc.loadedFile = read.identity;
    if (!goesOn) {
        if (read.error) return std::move(*read.error);
        return load;
    }
    std::optional<common::Error> failure = std::move(read.error);
    if (read.bufferFound && !failure) {
        BufferContents contents = readBuffer(read.bytes);
        if (!contents.headerValid) failure = common::Error{std::string(), common::ErrorCode::InvalidFormat};
        load.skippedLines = std::move(contents.skippedLines);
        if (contents.headerValid) takeContents(doc, std::move(contents));
    }
    doc.sort();
    load.passwordRequired = !doc.password.empty();
    doc.fileStamp = read.stamp;
    doc.loadedFile = std::move(read.identity);
    if (failure) return std::move(*failure);
    return load;
}

bool passwordMatches(const RoruzaDocument& doc, const std::string& typed) {
    return typed == doc.password;
}

fs::path resolvedPath(const RoruzaDocument& doc, const fs::path& workDir) {
    const fs::path name(doc.fileName);
    return name.is_absolute() ? name : workDir / name;
}

bool fileChangedSinceStamp(const RoruzaDocument& doc, const fs::path& workDir, fs::file_time_type* newStamp) {
    return storage::fileChangedSince(resolvedPath(doc, workDir), doc.fileStamp, newStamp);
}

}  // namespace agenda
