#pragma once

#include <stdexcept>
#include <string>

namespace instance {

// The instance-control component's own error; the message is the text shown to whoever
// catches it, with the control file's path already filled in.
class EAppInstanceError : public std::runtime_error {
public:
    explicit EAppInstanceError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace instance
