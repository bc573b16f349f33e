#include "archive/core/ArchiveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

#include "archive/core/Archive.h"
#include "common/FileBytes.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

// A temporary is "NAME.gravando-" and ten random letters and digits: a name no one gives a file
// of his own, so the clean-up can take every name of this form and leave every other alone.
constexpr std::string_view kTemporaryMark = ".gravando-";
constexpr std::size_t kRandomLength = 10;
constexpr char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Takes a write lock on the whole file for as long as the descriptor is open; false when
// another open description holds one.
bool lockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

class ArchiveFile {
public:
    ArchiveFile(fs::path path, common::UniqueFd in, std::uint64_t size, mode_t mode)
        : m_path(std::move(path)), m_in(std::move(in)), m_size(size), m_mode(mode) {
        zip_error_init(&m_error);
    }
    ~ArchiveFile() {
        discardOutput();
        zip_error_fini(&m_error);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        auto* self = static_cast<ArchiveFile*>(state);
        if (cmd == ZIP_SOURCE_FREE) {
            delete self;
            return 0;
        }
        return self->handle(data, length, cmd);
    }

private:
    zip_int64_t fail(int zipError, int systemError) {
        zip_error_set(&m_error, zipError, systemError);
        return -1;
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            if (!m_in.valid()) return fail(ZIP_ER_READ, ENOENT);
            m_readAt = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const ssize_t n = common::readAt(m_in.get(), data, static_cast<std::size_t>(length), m_readAt);
            if (n < 0) return fail(ZIP_ER_READ, errno);
            m_readAt += static_cast<std::uint64_t>(n);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // A missing archive reads as "no such file", which zip_open takes as "create".
            if (!m_in.valid()) return fail(ZIP_ER_READ, ENOENT);
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = m_size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t at = zip_source_seek_compute_offset(m_readAt, m_size, data, length, &m_error);
            if (at < 0) return -1;
            m_readAt = static_cast<std::uint64_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(m_readAt);
        case ZIP_SOURCE_BEGIN_WRITE:
            return beginWrite();
        case ZIP_SOURCE_WRITE: {
            // All of it or an error: libzip takes a short write for an interrupted one, and a
            // full disk would then be reported as "Interrupted system call".
            const auto* bytes = static_cast<const char*>(data);
            std::size_t done = 0;
            while (done < length) {
                const ssize_t n = ::pwrite(m_out.get(), bytes + done, static_cast<std::size_t>(length) - done,
                                           static_cast<off_t>(m_writeAt + done));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return fail(ZIP_ER_WRITE, errno);
                if (n == 0) return fail(ZIP_ER_WRITE, ENOSPC);
                done += static_cast<std::size_t>(n);
            }
            m_writeAt += done;
            m_written = std::max(m_written, m_writeAt);
            return static_cast<zip_int64_t>(done);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t at = zip_source_seek_compute_offset(m_writeAt, m_written, data, length, &m_error);
            if (at < 0) return -1;
            m_writeAt = static_cast<std::uint64_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(m_writeAt);
        case ZIP_SOURCE_COMMIT_WRITE:
            return commitWrite();
        case ZIP_SOURCE_ROLLBACK_WRITE:
            discardOutput();
            return 0;
        case ZIP_SOURCE_REMOVE:
            if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) return fail(ZIP_ER_REMOVE, errno);
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default:
            return fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    zip_int64_t beginWrite() {
        // Drawn from the system's random source for every character, so the name cannot be
        // foreseen and a link planted under it in advance.
        std::random_device random;
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kRandomChars - 2);
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path temp = m_path;
            temp += std::string(kTemporaryMark);
            for (std::size_t i = 0; i < kRandomLength; ++i) temp += kRandomChars[pick(random)];
            // 0666 less the umask for a new archive; an existing one's mode is copied at the end.
            common::UniqueFd out(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!out.valid()) {
                if (errno == EEXIST) continue;
                return fail(ZIP_ER_TMPOPEN, errno);
            }
            // Tells the clean-up of another run that this file is being written.
            lockWhole(out.get());
            m_out = std::move(out);
            m_temp = std::move(temp);
            m_writeAt = m_written = 0;
            return 0;
        }
        return fail(ZIP_ER_TMPOPEN, EEXIST);
    }

    zip_int64_t commitWrite() {
        if (m_mode != 0 && ::fchmod(m_out.get(), m_mode & 07777) != 0) return failWrite(ZIP_ER_WRITE);
        if (::fsync(m_out.get()) != 0) return failWrite(ZIP_ER_WRITE);
        if (::rename(m_temp.c_str(), m_path.c_str()) != 0) return failWrite(ZIP_ER_RENAME);
        m_temp.clear();
        m_out.reset();
        if (const int err = common::syncFolder(m_path.parent_path())) return fail(ZIP_ER_WRITE, err);
        return 0;
    }

    zip_int64_t failWrite(int zipError) {
        const int err = errno;
        discardOutput();
        return fail(zipError, err);
    }

    void discardOutput() {
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
        m_temp.clear();
        m_out.reset();
    }

    fs::path m_path;
    common::UniqueFd m_in;
    std::uint64_t m_size;
    mode_t m_mode;  // 0 for a new archive
    std::uint64_t m_readAt = 0;
    common::UniqueFd m_out;
    fs::path m_temp;
    std::uint64_t m_writeAt = 0;
    std::uint64_t m_written = 0;
    zip_error_t m_error;
};

std::string zipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

bool randomSuffix(std::string_view s) {
    if (s.size() != kRandomLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

bool looksLikeAnInterruptedArchive(int fd) {
    char head[4];
    const ssize_t n = common::readAt(fd, head, sizeof head, 0);
    return n == 0 || (n == 4 && std::memcmp(head, "PK\3\4", 4) == 0);
}

}  // namespace

zip_t* openArchive(const fs::path& archive, int flags, std::string& error) {
    common::UniqueFd in;
    std::uint64_t size = 0;
    mode_t mode = 0;
    struct stat st {};
    if (::stat(archive.c_str(), &st) == 0 || errno != ENOENT) {
        auto file = common::openRegularFile(archive);
        if (!file) {
            error = file.error().message;
            return nullptr;
        }
        if (::fstat(file->fd.get(), &st) == 0) mode = st.st_mode;
        size = file->size;
        in = std::move(file->fd);
    }
    auto* state = new ArchiveFile(archive, std::move(in), size, mode);
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_function_create(ArchiveFile::callback, state, &zerror);
    if (!source) {
        delete state;
        error = archive.string() + ": " + zipErrorText(&zerror);
        zip_error_fini(&zerror);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(source, flags, &zerror);
    if (!za) {
        zip_source_free(source);
        error = archive.string() + ": " + zipErrorText(&zerror);
    }
    zip_error_fini(&zerror);
    return za;
}

void removeStaleTemporaries(const fs::path& archive) {
    const fs::path folder = archive.parent_path().empty() ? fs::path(".") : archive.parent_path();
    const std::string prefix = archive.filename().string() + std::string(kTemporaryMark);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix) continue;
        if (!randomSuffix(name.substr(prefix.size()))) continue;
        common::UniqueFd fd(::openat(dirFd, e->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid()) continue;
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (!lockWhole(fd.get()) || !looksLikeAnInterruptedArchive(fd.get())) continue;
        ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

bool isTemporaryOf(const fs::path& archive, const std::string& name) {
    const std::string prefix = archive.filename().string() + std::string(kTemporaryMark);
    return name.size() == prefix.size() + kRandomLength && name.compare(0, prefix.size(), prefix) == 0 &&
           randomSuffix(std::string_view(name).substr(prefix.size()));
}

}  // namespace archive
