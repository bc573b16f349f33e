#include "archive/core/ArchiveCalls.h"

#include <exception>
#include <utility>

namespace archive {

namespace fs = std::filesystem;

namespace {

common::Error errorOf(const std::exception& e) {
    common::Error error{e.what(), common::ErrorCode::ArchiveRaised};
    if (const auto* archiveError = dynamic_cast<const ArchiveError*>(&e)) {
        if (archiveError->reported()) error.code = common::ErrorCode::ArchiveReported;
        error.systemError = archiveError->systemError();
    }
    return error;
}

// Runs `call`, giving back what it returns, or what it throws as an error.
template <typename Call>
auto reported(Call&& call) -> common::Result<decltype(call())> {
    try {
        return call();
    } catch (const std::exception& e) {
        return errorOf(e);
    }
}

template <typename Call>
common::Status reportedStatus(Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return errorOf(e);
    }
    return {};
}

}  // namespace

common::Status packWith(const PackFunction& pack, const fs::path& archive, const std::vector<fs::path>& files) {
    return reportedStatus([&] { pack(archive, files); });
}

common::Status packEntryBytes(const fs::path& archive, const std::string& entryName, std::string_view bytes) {
    return reportedStatus([&] { PackBytes(archive, entryName, bytes); });
}

common::Result<std::vector<ZipEntry>> listArchive(const fs::path& archive) {
    return reported([&] { return List(archive); });
}

common::Status extractFiles(const fs::path& archive, const fs::path& targetDir, const std::vector<std::string>& names) {
    return reportedStatus([&] { Extract(archive, targetDir, names); });
}

common::Result<std::optional<std::string>> readEntry(const fs::path& archive, const ZipEntry& entry) {
    return reported([&] { return ReadEntryBytes(archive, entry); });
}

common::Result<std::optional<std::string>> extractEntry(const fs::path& archive, const fs::path& targetDir,
                                                        const ZipEntry& entry) {
    return reported([&] { return ExtractEntryBytes(archive, targetDir, entry); });
}

}  // namespace archive
