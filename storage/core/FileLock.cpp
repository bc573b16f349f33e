#include "storage/core/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <thread>

#include "storage/core/SystemErrorText.h"

namespace storage {

namespace fs = std::filesystem;

namespace {

std::mutex g_heldMutex;
// The files this process holds. A child made by fork holds none of them (its descriptors share
// the parent's locks, but the parent's saves are not the child's), so the set is its own.
std::set<std::string>& heldPaths() {
    static std::set<std::string> held;
    static pid_t owner = ::getpid();
    if (owner != ::getpid()) {
        held.clear();
        owner = ::getpid();
    }
    return held;
}

constexpr std::chrono::milliseconds kPollStep{20};

// Waits for an exclusive flock on `fd` until `deadline`: 0 when it was taken, EWOULDBLOCK when
// the time ran out, or the errno of a failure.
int lockUntil(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        std::this_thread::sleep_for(kPollStep);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string busyMessage(const fs::path& file) {
    return "O arquivo " + file.string() +
           " está sendo alterado por outro programa. Nada foi gravado; tente de novo em instantes.";
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::move(other.m_fd)), m_key(std::move(other.m_key)), m_nested(other.m_nested) {
    other.m_key.clear();
    other.m_nested = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::move(other.m_fd);
        m_key = std::move(other.m_key);
        m_nested = other.m_nested;
        other.m_key.clear();
        other.m_nested = false;
    }
    return *this;
}

void FileLock::release() {
    if (!m_key.empty()) {
        const std::lock_guard guard(g_heldMutex);
        heldPaths().erase(m_key);
        m_key.clear();
    }
    m_fd.reset();  // closing the descriptor ends the lock
    m_nested = false;
}

common::Result<FileLock> FileLock::acquire(const fs::path& file, std::chrono::milliseconds wait) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    const std::string key = (ec ? file : absolute).lexically_normal().string();
    {
        const std::lock_guard guard(g_heldMutex);
        if (heldPaths().count(key)) {
            FileLock nested;
            nested.m_nested = true;
            return nested;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (;;) {
        // Opened for writing where it may be: a network file system takes an exclusive lock only
        // on such a descriptor. A file the user may only read is locked through a read one (the
        // save refuses it anyway).
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        common::UniqueFd fd(::open(file.c_str(), O_RDWR | kFlags));
        if (!fd.valid() && (errno == EACCES || errno == EROFS || errno == ETXTBSY || errno == EISDIR))
            fd = common::UniqueFd(::open(file.c_str(), O_RDONLY | kFlags));
        const bool missing = !fd.valid() && errno == ENOENT;
        if (!fd.valid() && !missing) return common::Error{fileErrorText(file, errno)};
        if (missing) {
            // Nothing to lock yet: the folder stands for the file until one writer has made it.
            fd = common::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!fd.valid()) return common::Error{fileErrorText(folder, errno)};
        } else {
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0) return common::Error{fileErrorText(file, errno)};
            if (!S_ISREG(st.st_mode)) return common::Error{"O arquivo " + file.string() + " não é um arquivo comum."};
        }
        if (const int err = lockUntil(fd.get(), deadline)) {
            if (err == EWOULDBLOCK) return common::Error{busyMessage(file)};
            // A file system without locks: the writers cannot wait for each other there, but a
            // save still never replaces a file another wrote since its load.
            if (err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == EBADF) return FileLock{};
            return common::Error{fileErrorText(file, err)};
        }
        // Another writer may have put a new file under the name (or made the missing one)
        // while we waited: then the lock we hold guards nothing, and the new file is locked.
        struct stat held {}, now {};
        const bool present = ::stat(file.c_str(), &now) == 0;
        const bool stillIt = missing ? !present : (present && ::fstat(fd.get(), &held) == 0 && sameFile(held, now));
        if (!stillIt) {
            if (std::chrono::steady_clock::now() >= deadline) return common::Error{busyMessage(file)};
            continue;
        }
        FileLock lock;
        lock.m_fd = std::move(fd);
        lock.m_key = key;
        const std::lock_guard guard(g_heldMutex);
        heldPaths().insert(key);
        return lock;
    }
}

}  // namespace storage
