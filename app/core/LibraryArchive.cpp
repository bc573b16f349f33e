#include "app/core/LibraryArchive.h"

#include "archive/core/Archive.h"

namespace app {

common::Result<std::vector<std::string>> unpackLibrary(const std::filesystem::path& archivePath,
                                                       const std::filesystem::path& libraryDir) {
    std::vector<std::string> names;
    try {
        for (const archive::ZipEntry& entry : archive::List(archivePath)) {
            std::string bare = entry.bareName();
            if (!bare.empty()) names.push_back(std::move(bare));
        }
        if (!names.empty()) archive::Extract(archivePath, libraryDir, names);
    } catch (const archive::ArchiveError& e) {
        return common::Error{e.reported() ? e.what() : std::string()};
    }
    return names;
}

}  // namespace app
