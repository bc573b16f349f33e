#include "agenda/core/RoruzaStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "agenda/core/RoruzaBuffer.h"
#include "archive/core/Archive.h"
#include "common/FileBytes.h"

namespace agenda {

const char* const kPackFailedMessage = "Não foi possível gravar os dados.";
const char* const kExtractFailedMessage = "Não foi possível abrir agenda.";
const char* const kInvalidFormatMessage = "Formato do arquivo inválido.";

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

std::string wrongPasswordMessage(const std::string& fileName) {
    return "A senha digitada para o arquivo [" + fileName + "] não confere !";
}

std::string skippedLinesMessage(const std::vector<int>& lines) {
    if (lines.empty()) return {};
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(lines[i]);
    }
    if (lines.size() > kShown) list += ", ...";
    return "Algumas linhas do arquivo não estão no formato esperado e foram ignoradas ou lidas "
           "em parte (linhas " + list + "). Ao salvar, as linhas ignoradas serão descartadas e as lidas "
           "em parte serão gravadas como foram lidas.";
}

PackOutcome CompactaTXT(const fs::path& textFile, const fs::path& archivePath) {
    return CompactaTXT(textFile, archivePath, archive::Pack);
}

PackOutcome CompactaTXT(const fs::path& textFile, const fs::path& archivePath,
                        const PackFunction& pack) {
    PackOutcome outcome;
    std::error_code ec;
    if (!fs::exists(textFile, ec)) return outcome;
    try {
        pack(archivePath, {textFile});
    } catch (const archive::ArchiveError& e) {
        outcome.kind = e.reported() ? PackOutcome::Kind::Reported : PackOutcome::Kind::Raised;
        outcome.message = e.what();
    } catch (const std::exception& e) {
        outcome.kind = PackOutcome::Kind::Raised;
        outcome.message = e.what();
    }
    fs::remove(textFile, ec);
    return outcome;
}

SaveOutcome saveAgenda(RoruzaDocument& doc, const fs::path& workDir, Moment today) {
    return saveAgenda(doc, workDir, today, archive::Pack);
}

SaveOutcome saveAgenda(RoruzaDocument& doc, const fs::path& workDir, Moment today,
                       const PackFunction& pack) {
    SaveOutcome outcome;
    const fs::path buffer = workDir / kBufferFileName;
    // Nothing reaches the agenda file unless the whole buffer is on disk first. The buffer
    // carries the password in the clear: a file for the user alone, never written through a
    // link that someone left under its name.
    if (const common::Status written = common::writeFreshFile(buffer, writeBuffer(doc, today)); !written) {
        outcome.kind = SaveOutcome::Kind::BufferError;
        outcome.message = written.error().message;
        return outcome;
    }
    const fs::path target = resolvedPath(doc, workDir);
    PackOutcome packed = CompactaTXT(buffer, target, pack);
    if (!packed.ok()) {
        // The document still differs from its file, whoever reported the failure.
        outcome.kind = packed.kind == PackOutcome::Kind::Reported ? SaveOutcome::Kind::PackReported
                                                                  : SaveOutcome::Kind::PackRaised;
        outcome.message = std::move(packed.message);
        return outcome;
    }
    doc.fileStamp = fileModificationTime(target);
    doc.modified = false;
    return outcome;
}

LoadOutcome loadAgenda(RoruzaDocument& doc, const fs::path& workDir) {
    LoadOutcome outcome;
    outcome.doc = &doc;
    doc.clearContents();

    if (auto err = removeLeftoverBuffer(workDir / kBufferFileName)) {
        outcome.bufferError = std::move(err);
        return outcome;
    }

    const fs::path file = resolvedPath(doc, workDir);
    std::error_code ec;
    outcome.fileExists = fs::exists(file, ec);
    if (!outcome.fileExists) return outcome;
    archive::removeStaleTemporaries(file);

    std::vector<archive::ZipEntry> entries;
    try {
        entries = archive::List(file);
    } catch (const std::exception& e) {
        outcome.archiveError = e.what();
        return outcome;
    }

    BufferExtraction extracted = extractBufferEntry(file, workDir, entries, kBufferFileName);
    if (extracted.bufferError) {
        outcome.bufferError = std::move(extracted.bufferError);
        return outcome;
    }
    outcome.extractFailed = extracted.extractFailed;
    outcome.extractDetail = std::move(extracted.extractDetail);

    if (auto bytes = takeExtractedBuffer(extracted)) {
        outcome.bufferFound = true;
        if (!*bytes) {
            outcome.bufferError = bytes->error().message;
        } else {
            BufferContents contents = readBuffer(**bytes);
            outcome.headerInvalid = !contents.headerValid;
            outcome.skippedLines = std::move(contents.skippedLines);
            if (contents.headerValid) takeContents(doc, std::move(contents));
        }
    }
    doc.sort();
    outcome.passwordRequired = !doc.password.empty();
    doc.fileStamp = fileModificationTime(file);
    return outcome;
}

bool passwordMatches(const RoruzaDocument& doc, const std::string& typed) {
    return typed == doc.password;
}

fs::path resolvedPath(const RoruzaDocument& doc, const fs::path& workDir) {
    const fs::path name(doc.fileName);
    return name.is_absolute() ? name : workDir / name;
}

std::optional<std::string> removeLeftoverBuffer(const fs::path& buffer) {
    std::error_code ec;
    fs::remove(buffer, ec);
    if (ec) return common::fileErrorText(buffer, ec.value());
    return std::nullopt;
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
    if ((out.bufferError = removeLeftoverBuffer(out.buffer))) return out;
    try {
        out.bytes = archive::ExtractEntryBytes(archiveFile, workDir, *entry);
    } catch (const std::exception& e) {
        out.extractFailed = true;
        out.extractDetail = e.what();
    }
    return out;
}

std::optional<common::Result<std::string>> takeExtractedBuffer(BufferExtraction& extracted) {
    std::error_code ec;
    if (extracted.bytes) {
        fs::remove(extracted.buffer, ec);
        return common::Result<std::string>(std::move(*extracted.bytes));
    }
    if (!fs::is_regular_file(extracted.buffer, ec)) return std::nullopt;
    auto bytes = common::readFileBytes(extracted.buffer);
    fs::remove(extracted.buffer, ec);
    return bytes;
}

std::optional<fs::file_time_type> fileModificationTime(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto t = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return t;
}

bool fileChangedSinceStamp(const RoruzaDocument& doc, const fs::path& workDir,
                           fs::file_time_type* newStamp) {
    // By name only, never opened: a FIFO or a device put in the file's place counts as a
    // change, so the reload refuses it with the load's own message instead of the watch
    // passing over it (or waiting on it) for ever.
    const fs::path file = resolvedPath(doc, workDir);
    std::error_code ec;
    if (!fs::exists(fs::status(file, ec))) return false;
    const auto now = fs::last_write_time(file, ec);
    if (ec) return false;
    if (newStamp) *newStamp = now;
    return !doc.fileStamp || *doc.fileStamp != now;
}

}  // namespace agenda
