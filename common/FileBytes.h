#pragma once

#include <sys/types.h>

#include <cstdint>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace common {

// Owns an open file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset();

private:
    int m_fd = -1;
};

// A regular file opened for reading, with its size when it was opened.
struct RegularFile {
    UniqueFd fd;
    std::uint64_t size = 0;
};

// Opens a file for reading without ever waiting: a FIFO or a device named in its place would
// block a plain open (or worse, never end when read), so the open does not block and anything
// but a regular file is refused before a byte is read. The error names the file and the reason
// (the system's text, for the archive's messages), with code ReadFailed and the errno in
// systemError; a FIFO, device or socket in place of the file has systemError 0.
Result<RegularFile> openRegularFile(const std::filesystem::path& file);

// The whole content of a regular file, read into a buffer of the file's size.
Result<std::string> readFileBytes(const std::filesystem::path& file);

// Up to `length` bytes at `offset` (fewer only at the end of the file); retries interrupted
// reads. Returns the count read, or -1 with errno set.
ssize_t readAt(int fd, void* into, std::size_t length, std::uint64_t offset);

// Writes `bytes` into a new file of that name, readable by its owner alone (or `mode`): what
// stood under the name is removed first and the file is created afresh without following a
// link, so a link planted there (pointing anywhere) never receives the bytes.
Status writeFreshFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0600);

// Writes all of `bytes` at the descriptor's position, retrying short and interrupted writes.
// Returns 0, or the errno of the failure.
int writeAll(int fd, const void* bytes, std::size_t length);

// Flushes a folder's entries (a rename or a new file in it) to the disk. Returns 0 or an errno.
int syncFolder(const std::filesystem::path& folder);

// "<path>: <the system's text for err>".
std::string fileErrorText(const std::filesystem::path& file, int err);

}  // namespace common
