#pragma once

#include <QString>
#include <string>

// Core holds its texts as UTF-8.
inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
