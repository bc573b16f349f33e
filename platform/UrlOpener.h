#pragma once

#include <QString>

namespace platform {

// Hands a URI to the desktop's handler for its scheme (the mail program for "mailto:"), as
// xdg-open does; never through a shell. False when no handler took it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QString& uri) = 0;
};

}  // namespace platform
