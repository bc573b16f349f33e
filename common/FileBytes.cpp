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

}  // namespace common
