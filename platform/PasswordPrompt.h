#pragma once

#include <QString>
#include <optional>

namespace platform {

// Asks for the password of a protected file. Nothing when the user cancelled.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    virtual std::optional<QString> askPassword(const QString& caption) = 0;
};

}  // namespace platform
