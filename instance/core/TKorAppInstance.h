#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Moment.h"
#include "instance/core/ControlFilePath.h"
#include "instance/core/EAppInstanceError.h"
#include "instance/core/TInstance.h"

namespace instance {

// Byte locks on the control file, far beyond any data: the control lock serialises the
// appending of slots, and a copy holds the lock of its own slot for as long as it runs.
constexpr std::int64_t kControlLockOffset = std::int64_t{1} << 31;
constexpr std::int64_t slotLockOffset(std::int64_t slot) { return kControlLockOffset + slot; }

// The login name of the effective user, or empty when it cannot be read.
std::string loginUserName();

// Counts the running copies of a program, and the distinct users running it, through a control
// file shared by all copies (one 44-byte record per copy), and acts when a maximum is exceeded.
// Not thread-safe; meant for the user-interface thread.
class TKorAppInstance {
public:
    using Event = std::function<void(const TInstance&)>;

    TKorAppInstance();
    // Deactivates first; errors of that last write are swallowed.
    ~TKorAppInstance();
    TKorAppInstance(const TKorAppInstance&) = delete;
    TKorAppInstance& operator=(const TKorAppInstance&) = delete;

    // True while the control file is open. Setting it activates or deactivates; while loading,
    // activation waits for EndLoad().
    bool Active() const { return m_fd >= 0; }
    void SetActive(bool value);

    const std::string& ControlFile() const { return m_controlFile; }
    void SetControlFile(const std::string& value);

    // 0 or less: no limit. Setting a new value runs the check.
    std::int32_t MaxInstances() const { return m_maxInstances; }
    void SetMaxInstances(std::int32_t value);
    std::int32_t MaxUsers() const { return m_maxUsers; }
    void SetMaxUsers(std::int32_t value);

    // Empty until set or until the first activation fills in the login name.
    const std::string& UserName() const { return m_own.UserName; }
    void SetUserName(const std::string& value);

    Event OnDetectAbort;   // a slot whose owner died while active (receives its record)
    Event OnOpen;          // this copy becomes active (own record)
    Event OnClose;         // this copy becomes inactive (own record)
    Event OnMaxUsers;      // more distinct users than MaxUsers (own record)
    Event OnMaxInstances;  // more copies than MaxInstances (own record); unset: the process ends

    // Properties set between these two calls are applied as a whole: an activation requested
    // meanwhile is carried out by EndLoad(), and no check runs before it.
    void BeginLoad();
    void EndLoad();

    const TInstance& OwnRecord() const { return m_own; }
    std::int32_t OwnSlot() const { return m_ownSlot; }
    // As of the last check: user name + " : " + start time, one line per live slot, sorted;
    // and the distinct live user names, upper-cased, sorted.
    const std::vector<std::string>& Instances() const { return m_instances; }
    const std::vector<std::string>& Users() const { return m_users; }

    // Where "now" comes from for the start and end times (default: the local wall clock).
    void SetClock(std::function<common::Moment()> clock);
    // Called between tries while waiting for the control lock, so the application keeps
    // handling its messages (the launcher passes QCoreApplication::processEvents).
    void SetProcessMessages(std::function<void()> hook);
    // The wait between tries and the clock that bounds the waiting to 5 seconds.
    void SetPause(std::function<void(std::chrono::milliseconds)> pause);
    void SetSteadyClock(std::function<std::chrono::steady_clock::time_point()> clock);

    static constexpr std::chrono::seconds kControlLockTimeout{5};
    static constexpr std::chrono::milliseconds kRetryInterval{50};

private:
    void activate();
    void deactivate();
    void claimSlot();
    void waitForControlLock();
    void check();
    [[noreturn]] void endThisCopy();

    bool readSlot(std::int64_t slot, InstanceBytes& bytes) const;
    void writeSlot(std::int64_t slot, const InstanceBytes& bytes) const;
    void writeOwnRecord() const;
    void closeFile();

    std::string m_controlFile;
    std::int32_t m_maxInstances = 0;
    std::int32_t m_maxUsers = 0;
    TInstance m_own;
    std::int32_t m_ownSlot = 0;
    std::vector<std::string> m_instances;
    std::vector<std::string> m_users;
    bool m_loading = false;
    bool m_deferredActivation = false;
    int m_fd = -1;

    std::function<common::Moment()> m_clock;
    std::function<void()> m_processMessages;
    std::function<void(std::chrono::milliseconds)> m_pause;
    std::function<std::chrono::steady_clock::time_point()> m_steadyClock;
};

}  // namespace instance
