#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "common/FileBytes.h"
#include "common/Result.h"

namespace storage {

// How long a writer waits for another to finish with the same file before it gives up.
constexpr std::chrono::milliseconds kLockWait{10000};

// An advisory lock that every writer of a document file holds for the whole of its
// read-change-write: the command line's imports from before the load to after the save, a
// window's save around its check and its write. A second writer waits for the first to end.
//
// The lock is taken on the file itself (flock), and taken again when the file was replaced
// under the name while we waited (a save renames a new file over the old one); a file not made
// yet is locked through its folder until it exists. Within one process the lock nests: a save
// inside a command that holds the lock of its file does not wait on itself. On a file system
// that has no locks the lock holds nothing (held() is false) and the save's freshness check is
// what remains.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks `file` (links are the caller's to resolve), waiting at most `wait`. The error says
    // in Portuguese that another program is changing the file, or why it could not be locked.
    static common::Result<FileLock> acquire(const std::filesystem::path& file,
                                            std::chrono::milliseconds wait = kLockWait);

    bool held() const { return m_fd.valid() || m_nested; }

private:
    void release();

    common::UniqueFd m_fd;
    std::string m_key;     // the path this process holds, while it holds it
    bool m_nested = false; // an inner lock of a file this process already holds
};

// The message of a writer that gave up waiting for `file`.
std::string busyMessage(const std::filesystem::path& file);

}  // namespace storage
