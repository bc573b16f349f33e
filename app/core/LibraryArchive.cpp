#include "app/core/LibraryArchive.h"

#include "archive/core/ArchiveCalls.h"

namespace app {

namespace {

// The component's own text where it reported one; empty where it failed without one.
common::Error libraryError(const common::Error& e) {
    return common::Error{e.code == common::ErrorCode::ArchiveReported ? e.message : std::string(), e.code};
}

}  // namespace

common::Result<std::vector<std::string>> unpackLibrary(const std::filesystem::path& archivePath,
                                                       const std::filesystem::path& libraryDir) {
    auto entries = archive::listArchive(archivePath);
    if (!entries) return libraryError(entries.error());
    std::vector<std::string> names;
    for (const archive::ZipEntry& entry : *entries) {
        std::string bare = entry.bareName();
        if (!bare.empty()) names.push_back(std::move(bare));
    }
    if (!names.empty())
        if (const common::Status extracted = archive::extractFiles(archivePath, libraryDir, names); !extracted)
            return libraryError(extracted.error());
    return names;
}

}  // namespace app
