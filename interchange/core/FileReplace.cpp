#include "interchange/core/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/FileBytes.h"

namespace interchange {

namespace fs = std::filesystem;

common::Status replaceFile(const fs::path& file, std::string_view bytes, unsigned mode) {
    fs::path part = file;
    part += ".part";
    std::error_code ec;
    fs::remove(part, ec);
    common::UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode)));
    if (!fd.valid()) return common::Error{common::fileErrorText(file, errno)};
    int err = common::writeAll(fd.get(), bytes.data(), bytes.size());
    if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
    if (::close(fd.release()) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(part.c_str(), file.c_str()) != 0) err = errno;
    if (err != 0) {
        fs::remove(part, ec);
        return common::Error{common::fileErrorText(file, err)};
    }
    return {};
}

}  // namespace interchange
