#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/core/Archive.h"
#include "common/Result.h"

// The archive component as the rest of the program calls it: the same operations as
// Archive.h, with the component's ArchiveError (or any other failure of the engine) given back
// as a common::Error instead of thrown, so that no exception leaves the component.
namespace archive {

// The operation that packs, in the engine's own form (Pack, unless a test puts another in its
// place); it may throw, and packWith turns what it throws into an error.
using PackFunction = std::function<void(const std::filesystem::path& archive,
                                        const std::vector<std::filesystem::path>& files)>;

// Every error below is ArchiveReported (the component's own message, meant to be shown as it
// is) or ArchiveRaised (an engine failure, or any other the operation met: the message is the
// detail, systemError the errno when the system gave one), as ArchiveError tells them apart.

// Pack through `pack`.
common::Status packWith(const PackFunction& pack, const std::filesystem::path& archive,
                        const std::vector<std::filesystem::path>& files);
common::Status packEntryBytes(const std::filesystem::path& archive, const std::string& entryName,
                              std::string_view bytes);

common::Result<std::vector<ZipEntry>> listArchive(const std::filesystem::path& archive);

common::Status extractFiles(const std::filesystem::path& archive, const std::filesystem::path& targetDir,
                            const std::vector<std::string>& names = {});

common::Result<std::optional<std::string>> readEntry(const std::filesystem::path& archive, const ZipEntry& entry);
common::Result<std::optional<std::string>> extractEntry(const std::filesystem::path& archive,
                                                        const std::filesystem::path& targetDir, const ZipEntry& entry);

}  // namespace archive
