#include "storage/core/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/core/SystemErrorText.h"

namespace storage {

namespace fs = std::filesystem;

bool FileIdentity::sameAs(const FileIdentity& now) const {
    if (path != now.path || exists != now.exists) return false;
    if (!exists) return true;
    return device == now.device && inode == now.inode && size == now.size && mtimeSeconds == now.mtimeSeconds &&
           mtimeNanoseconds == now.mtimeNanoseconds;
}

FileIdentity identify(const fs::path& file) {
    FileIdentity id;
    id.path = file;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return id;
    id.exists = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.mtimeNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

fs::path resolveLinks(const fs::path& file) {
    constexpr int kMaxLinks = 40;  // as the system's own limit on a path
    fs::path current = file;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) break;
        current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
    return current;
}

common::Status mayWrite(const fs::path& file) {
    using common::ErrorCode;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return common::Error{fileErrorText(file, EISDIR), ErrorCode::Refused};
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
            return common::Error{"O arquivo não pode ser gravado: " + fileErrorText(file, errno), ErrorCode::Refused};
    }
    // The new file is put in place by a rename in its folder, which must take it.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return common::Error{"A pasta do arquivo não pode ser gravada: " + fileErrorText(folder, errno), ErrorCode::Refused};
    return {};
}

}  // namespace storage
