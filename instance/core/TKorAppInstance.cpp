#include "TKorAppInstance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <thread>

#include "common/DateText.h"

namespace instance {
namespace {

static_assert(sizeof(off_t) >= 8, "the lock offsets lie beyond 2^31");

constexpr auto kRecordSize = static_cast<std::int64_t>(kInstanceRecordSize);

std::string quotedPath(const std::string& path) { return "\"" + path + "\""; }

[[noreturn]] void raiseOpen(const std::string& path) {
    throw EAppInstanceError("Could not open or create " + quotedPath(path));
}

// The lock is taken on our own open file description, so another open() of the same file,
// in this process or another, conflicts with it, and it ends with the last descriptor.
bool setLock(int fd, std::int64_t offset, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    lock.l_pid = 0;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool tryLock(int fd, std::int64_t offset) { return setLock(fd, offset, F_WRLCK); }
void unlock(int fd, std::int64_t offset) { setLock(fd, offset, F_UNLCK); }

// A lock held for one step of a scan, released however the step ends.
class ScopedLock {
public:
    ScopedLock(int fd, std::int64_t offset, bool held) : m_fd(fd), m_offset(offset), m_held(held) {}
    ~ScopedLock() {
        if (m_held) unlock(m_fd, m_offset);
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    std::int64_t m_offset;
    bool m_held;
};

// The control file is shared by every user of the machine, in a directory where anyone may
// plant a name: a symbolic link there is refused rather than followed, and only a regular file
// is used (O_NONBLOCK keeps a planted FIFO from hanging the open). The file is opened first
// without O_CREAT so that one created by another user opens even where the kernel refuses
// O_CREAT on other users' files in sticky directories.
int openControlFile(const std::string& path) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), kFlags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
            if (fd < 0 && errno == EEXIST) continue;  // another copy created it just now
            // Every user's copies must be able to open and write it, whatever our umask; a
            // failure here only keeps other users out, so it does not stop this copy.
            if (fd >= 0) (void)::fchmod(fd, 0666);
        }
        if (fd < 0) raiseOpen(path);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw EAppInstanceError(quotedPath(path) + " is not a regular file");
        }
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        return fd;
    }
    raiseOpen(path);
}

// The moment a start time shows in the instances list; a damaged record may hold any double.
std::string momentText(common::Moment m) {
    static const common::Moment first = *common::encodeDate(1, 1, 1);
    static const common::Moment last = *common::encodeDate(9999, 12, 31) + 1;
    if (!std::isfinite(m) || m < first || m >= last) return "?";
    return common::dateTimeText(m);
}

common::Moment localNow() {
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local {};
    ::localtime_r(&ts.tv_sec, &local);
    const auto date = common::encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const auto time = common::encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                         static_cast<int>(ts.tv_nsec / 1'000'000));
    return common::combine(date.value_or(0), time.value_or(0));
}

}  // namespace

std::string loginUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return found->pw_name;
}

TKorAppInstance::TKorAppInstance()
    : m_clock(localNow),
      m_pause([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }),
      m_steadyClock([] { return std::chrono::steady_clock::now(); }) {}

TKorAppInstance::~TKorAppInstance() {
    // Directly, not through SetActive: a component destroyed while loading is still active.
    try {
        if (Active()) deactivate();
    } catch (...) {
        closeFile();
    }
}

void TKorAppInstance::SetClock(std::function<common::Moment()> clock) { m_clock = std::move(clock); }
void TKorAppInstance::SetProcessMessages(std::function<void()> hook) { m_processMessages = std::move(hook); }
void TKorAppInstance::SetPause(std::function<void(std::chrono::milliseconds)> pause) {
    m_pause = std::move(pause);
}
void TKorAppInstance::SetSteadyClock(std::function<std::chrono::steady_clock::time_point()> clock) {
    m_steadyClock = std::move(clock);
}

void TKorAppInstance::SetActive(bool value) {
    if (m_loading) {
        m_deferredActivation = value;
        return;
    }
    if (value == Active()) return;
    if (value) activate();
    else deactivate();
}

void TKorAppInstance::SetControlFile(const std::string& value) {
    if (value == m_controlFile) return;
    if (Active()) throw EAppInstanceError("ControlFile can not be changed when Active = True");
    m_controlFile = value;
}

void TKorAppInstance::SetMaxInstances(std::int32_t value) {
    if (value == m_maxInstances) return;
    m_maxInstances = value;
    check();
}

void TKorAppInstance::SetMaxUsers(std::int32_t value) {
    if (value == m_maxUsers) return;
    m_maxUsers = value;
    check();
}

void TKorAppInstance::SetUserName(const std::string& value) {
    if (value == m_own.UserName) return;
    if (m_own.Active) throw EAppInstanceError("UserName can not be changed when Active = True");
    m_own.UserName = cutUserName(value);
}

void TKorAppInstance::BeginLoad() {
    m_loading = true;
    m_deferredActivation = false;
}

void TKorAppInstance::EndLoad() {
    if (!m_loading) return;
    m_loading = false;
    if (m_deferredActivation) {
        m_deferredActivation = false;
        SetActive(true);
    }
}

void TKorAppInstance::activate() {
    if (m_own.UserName.empty()) m_own.UserName = cutUserName(loginUserName());
    // A failed activation leaves the component as it was, inactive and holding nothing, so that
    // it can be set up again and tried anew.
    const TInstance before = m_own;
    m_own.Active = true;
    m_own.StartTime = m_clock();
    try {
        if (OnOpen) OnOpen(m_own);
        m_fd = openControlFile(m_controlFile);
        claimSlot();
    } catch (...) {
        closeFile();
        m_own = before;
        throw;
    }
    check();
}

void TKorAppInstance::claimSlot() {
    InstanceBytes bytes{};
    for (std::int64_t slot = 1; readSlot(slot, bytes); ++slot) {
        if (!tryLock(m_fd, slotLockOffset(slot))) continue;
        if (slot > std::numeric_limits<std::int32_t>::max())
            throw EAppInstanceError("Internal error in TKorAppInstance");
        m_ownSlot = static_cast<std::int32_t>(slot);
        // Read again under the lock: the owner may have closed it in orderly fashion meanwhile.
        if (readSlot(slot, bytes) && bytes[kActiveFlagOffset] != 0 && OnDetectAbort)
            OnDetectAbort(decodeInstance(bytes));
        writeOwnRecord();
        return;
    }

    waitForControlLock();
    const ScopedLock control(m_fd, kControlLockOffset, true);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) raiseOpen(m_controlFile);
    const std::int64_t slot = (static_cast<std::int64_t>(st.st_size) + 1) / kRecordSize + 1;
    if (slot > std::numeric_limits<std::int32_t>::max() || !tryLock(m_fd, slotLockOffset(slot)))
        throw EAppInstanceError("Internal error in TKorAppInstance");
    m_ownSlot = static_cast<std::int32_t>(slot);
    writeOwnRecord();
}

void TKorAppInstance::waitForControlLock() {
    const auto deadline = m_steadyClock() + kControlLockTimeout;
    while (!tryLock(m_fd, kControlLockOffset)) {
        if (m_steadyClock() >= deadline) throw EAppInstanceError("Could not lock " + quotedPath(m_controlFile));
        if (m_processMessages) m_processMessages();
        m_pause(kRetryInterval);
    }
}

void TKorAppInstance::check() {
    if (!Active() || m_loading) return;
    m_instances.clear();
    m_users.clear();
    InstanceBytes bytes{};
    for (std::int64_t slot = 1; readSlot(slot, bytes); ++slot) {
        // Our own lock would be granted to us again (it is our own open file description), and
        // releasing it afterwards would give the slot away: our slot counts as live untested.
        if (slot != m_ownSlot) {
            const ScopedLock probe(m_fd, slotLockOffset(slot), tryLock(m_fd, slotLockOffset(slot)));
            if (probe.held()) {
                if (readSlot(slot, bytes) && bytes[kActiveFlagOffset] != 0) {
                    if (OnDetectAbort) OnDetectAbort(decodeInstance(bytes));
                    bytes[kActiveFlagOffset] = 0;
                    writeSlot(slot, bytes);
                }
                continue;
            }
        }
        const TInstance live = decodeInstance(bytes);
        m_instances.push_back(live.UserName + " : " + momentText(live.StartTime));
        std::string user = upperUserName(live.UserName);
        if (std::find(m_users.begin(), m_users.end(), user) == m_users.end())
            m_users.push_back(std::move(user));
    }
    std::sort(m_instances.begin(), m_instances.end());
    std::sort(m_users.begin(), m_users.end());

    if (m_maxUsers > 0 && m_users.size() > static_cast<std::size_t>(m_maxUsers)) {
        if (OnMaxUsers) OnMaxUsers(m_own);
        else throw EAppInstanceError("To many active users");
    }
    if (m_maxInstances > 0 && m_instances.size() > static_cast<std::size_t>(m_maxInstances)) {
        if (OnMaxInstances) OnMaxInstances(m_own);
        else endThisCopy();
    }
}

// A copy that is one too many ends silently, but in orderly fashion: its record is marked
// inactive first, so that the copies still running do not report it as a crashed one.
void TKorAppInstance::endThisCopy() {
    m_own.Active = false;
    m_own.EndTime = m_clock();
    try {
        writeOwnRecord();
    } catch (...) {
    }
    std::_Exit(EXIT_SUCCESS);
}

void TKorAppInstance::deactivate() {
    m_own.Active = false;
    m_own.EndTime = m_clock();
    // Whatever fails on the way, the slot is given up and the file closed; the first failure
    // is reported afterwards.
    std::exception_ptr failure;
    try {
        if (OnClose) OnClose(m_own);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        writeOwnRecord();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    closeFile();
    m_instances.clear();
    m_users.clear();
    if (failure) std::rethrow_exception(failure);
}

void TKorAppInstance::closeFile() {
    if (m_fd < 0) return;
    if (m_ownSlot > 0) unlock(m_fd, slotLockOffset(m_ownSlot));
    ::close(m_fd);  // ends every lock still held on this open file description
    m_fd = -1;
    m_ownSlot = 0;
}

bool TKorAppInstance::readSlot(std::int64_t slot, InstanceBytes& bytes) const {
    std::size_t done = 0;
    const off_t at = static_cast<off_t>((slot - 1) * kRecordSize);
    while (done < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EAppInstanceError("Could not read from " + quotedPath(m_controlFile));
        if (n == 0) return false;  // no complete record left
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void TKorAppInstance::writeSlot(std::int64_t slot, const InstanceBytes& bytes) const {
    std::size_t done = 0;
    const off_t at = static_cast<off_t>((slot - 1) * kRecordSize);
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EAppInstanceError("Could not write to " + quotedPath(m_controlFile));
        done += static_cast<std::size_t>(n);
    }
    // Other copies read the record through the same page cache; the flush only matters for
    // copies on other machines sharing the file, so its failure is not the write's failure.
    (void)::fsync(m_fd);
}

void TKorAppInstance::writeOwnRecord() const { writeSlot(m_ownSlot, encodeInstance(m_own)); }

}  // namespace instance
