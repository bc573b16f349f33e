#pragma once

#include <QFont>
#include <optional>

namespace platform {

class FontChooser {
public:
    virtual ~FontChooser() = default;
    // The chosen font, or nothing when the user cancelled.
    virtual std::optional<QFont> chooseFont(const QFont& initial, const QString& caption) = 0;
};

}  // namespace platform
