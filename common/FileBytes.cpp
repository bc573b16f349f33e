#include "common/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

std::string fileErrorText(const std::filesystem::path& file, int err) {
    return file.string() + ": " + std::strerror(err);
}

Result<std::string> readFileBytes(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{fileErrorText(file, errno)};
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0) err = errno;
    else if (!S_ISREG(st.st_mode)) err = EISDIR;
    std::string bytes;
    if (err == 0) bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (err == 0) {
        if (got == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file grew while read
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
        } else if (n == 0) {
            break;
        } else {
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (err != 0) return Error{fileErrorText(file, err)};
    bytes.resize(got);
    return bytes;
}

Status writePrivateFile(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Error{fileErrorText(file, errno)};
    int err = 0;
    // A file that existed before keeps its mode through O_CREAT; make it private too.
    if (::fchmod(fd, 0600) != 0) err = errno;
    std::size_t written = 0;
    while (err == 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return Error{fileErrorText(file, err)};
    return {};
}

}  // namespace common
