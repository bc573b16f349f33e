#include "common/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

void UniqueFd::reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::string fileErrorText(const std::filesystem::path& file, int err) {
    return file.string() + ": " + std::strerror(err);
}

namespace {

Error readError(const std::filesystem::path& file, int err) {
    return Error{fileErrorText(file, err), ErrorCode::ReadFailed, err};
}

Error notRegular(const std::filesystem::path& file, mode_t mode) {
    if (S_ISDIR(mode)) return readError(file, EISDIR);
    return Error{file.string() + ": not a regular file", ErrorCode::ReadFailed, 0};
}

}  // namespace

Result<RegularFile> openRegularFile(const std::filesystem::path& file) {
    // Checked by name first, so that not even the open of a device is tried; checked again on
    // the descriptor, since the name may have changed in between.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return readError(file, errno);
    if (!S_ISREG(st.st_mode)) return notRegular(file, st.st_mode);
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return readError(file, errno);
    if (::fstat(fd.get(), &st) != 0) return readError(file, errno);
    if (!S_ISREG(st.st_mode)) return notRegular(file, st.st_mode);
    // Reads of a regular file never wait anyway; clear the flag so nothing downstream sees it.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return RegularFile{std::move(fd), static_cast<std::uint64_t>(st.st_size)};
}

ssize_t readAt(int fd, void* into, std::size_t length, std::uint64_t offset) {
    auto* out = static_cast<char*>(into);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, out + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

Result<std::string> readFileBytes(const std::filesystem::path& file) {
    auto opened = openRegularFile(file);
    if (!opened) return opened.error();
    const int fd = opened->fd.get();
    std::string bytes(static_cast<std::size_t>(opened->size), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The end is where the size said, unless the file grew while it was read: look with
            // a small read rather than growing the buffer, which would double its capacity.
            char more[4096];
            const ssize_t n = readAt(fd, more, sizeof more, got);
            if (n < 0) return readError(file, errno);
            if (n == 0) break;
            bytes.append(more, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            continue;
        }
        const ssize_t n = readAt(fd, bytes.data() + got, bytes.size() - got, got);
        if (n < 0) return readError(file, errno);
        got += static_cast<std::size_t>(n);
        if (got < bytes.size()) break;  // cut short while read
    }
    bytes.resize(got);
    return bytes;
}

int writeAll(int fd, const void* bytes, std::size_t length) {
    const auto* data = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

Status writeFreshFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return Error{fileErrorText(file, errno)};
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) return Error{fileErrorText(file, errno)};
    int err = ::fchmod(fd.get(), mode) != 0 ? errno : 0;  // whatever the umask
    if (err == 0) err = writeAll(fd.get(), bytes.data(), bytes.size());
    if (::close(fd.release()) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(file.c_str());  // half a file is no use to anyone
        return Error{fileErrorText(file, err)};
    }
    return {};
}

int syncFolder(const std::filesystem::path& folder) {
    UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return errno;
    // Some file systems cannot flush a folder; that is no reason to fail a save.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

}  // namespace common
