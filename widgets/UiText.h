#pragma once

#include <QString>
#include <string>
#include <string_view>

// Core holds its texts as UTF-8.
inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
inline QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
