#pragma once

#include <string>
#include <utility>
#include <variant>

namespace common {

// Which failure it was, for the callers that act differently on them (the message is the same
// either way). One list for the whole core: a failure travels up through several modules (the
// archive, the shared storage, the agenda and catalog documents, the command line) and each
// caller switches on it exhaustively, so a new code shows up as a warning at every switch.
enum class ErrorCode {
    Failed,             // no finer cause that a caller tells apart
    // Reading a file
    ReadFailed,         // the input could not be read: the system's file error
    InvalidFormat,      // "Formato do arquivo inválido." (the detail, where there is one, in the message)
    ArchiveUnreadable,  // the archive's entry list could not be read: the command that read it stops
    ExtractFailed,      // the archive engine could not take the buffer out (the engine's detail)
    BufferUnreadable,   // the buffer (or a leftover of an earlier run) could not be read or removed
    // The archive component
    ArchiveRaised,      // the engine failed: the caller shows a message of its own (the detail is the engine's)
    ArchiveReported,    // the component's own message, shown as it is
    // Writing a file
    BufferUnwritable,   // the buffer could not be written: the system's file error
    Refused,            // the user may not write the file (or its folder): nothing was written
    Busy,               // another program held the file longer than a writer waits
    Changed,            // the file is no longer the one loaded: another program wrote it
};

// What went wrong, in words fit to show the user (or to name the fault in a test).
struct Error {
    std::string message;
    ErrorCode code = ErrorCode::Failed;
    // The errno behind it, when the system named one (0 otherwise), so that a caller can tell
    // the cause in its own words (a full disk, a permission).
    int systemError = 0;
};

// A value or an error. Core code returns these instead of asking or showing anything.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::move(value)) {}        // NOLINT: implicit by design
    Result(Error error) : m_data(std::move(error)) {}    // NOLINT: implicit by design

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<T>(m_data); }
    const T& value() const { return std::get<T>(m_data); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    const Error& error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}  // NOLINT
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

using Status = Result<void>;

}  // namespace common
