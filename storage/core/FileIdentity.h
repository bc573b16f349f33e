#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/Result.h"

namespace storage {

// The file a document was read from or last written to, as it stood then: which file it was
// (device and inode), its size and its modification time, or that nothing was there. A save
// compares it with what stands there now, so that a file another program wrote since is never
// replaced unseen.
struct FileIdentity {
    std::filesystem::path path;  // the file itself, links resolved
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;

    // Same path and the same file unchanged (or still nothing there).
    bool sameAs(const FileIdentity& now) const;
};

// What stands under `file` now (links followed).
FileIdentity identify(const std::filesystem::path& file);

// The file that a name stands for: a symbolic link is followed (relative targets are taken
// from the link's folder) to the file it names, whether or not that exists yet, so that a save
// writes there and the link stays a link. A name that is no link comes back as it is; a chain
// that does not end (a loop) comes back as the last link reached.
std::filesystem::path resolveLinks(const std::filesystem::path& file);

// Whether `file` may be written by this user (or, when it does not exist yet, made in its
// folder); else the error (Refused) with the text to show. Asked before anything is written.
common::Status mayWrite(const std::filesystem::path& file);

}  // namespace storage
