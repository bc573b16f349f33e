#include "instance/core/ControlFilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "instance/core/EAppInstanceError.h"

namespace instance {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// A folder that only this user can change: nobody else can plant or replace the control file.
bool ownedAndClosed(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool usableRuntimeDirectory(const char* dir) {
    if (!dir || dir[0] != '/') return false;  // unset, empty or relative: not a runtime folder
    struct stat st {};
    return ::stat(dir, &st) == 0 && ownedAndClosed(st) && ::access(dir, W_OK | X_OK) == 0;
}

// TMPDIR when it names a folder; /tmp when it is unset, missing or not a folder.
fs::path temporaryDirectory() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec || dir.empty() || !fs::is_directory(dir, ec)) return "/tmp";
    return dir;
}

}  // namespace

std::string defaultControlFile() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); usableRuntimeDirectory(runtime))
        return (fs::path(runtime) / kControlFileName).string();

    // The temporary directory is shared by every user: our own folder inside it, never
    // followed through a link and never one that someone else made first.
    const fs::path dir = temporaryDirectory() / ("almanaquia-" + std::to_string(::geteuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw EAppInstanceError("Could not create " + quoted(dir) + ": " + std::strerror(errno));
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !ownedAndClosed(st))
        throw EAppInstanceError(quoted(dir) + " is not a private folder of this user");
    return (dir / kControlFileName).string();
}

}  // namespace instance
