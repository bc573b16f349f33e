#include "sync/core/SyncItems.h"

#include <string_view>

namespace davsync {

namespace {

bool startsWithNoCase(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Calls `each` with every unfolded content line.
template <typename F>
void forEachLine(const std::string& body, F each) {
    std::string line;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t nl = body.find('\n', at);
        if (nl == std::string::npos) nl = body.size();
        std::string_view piece(body.data() + at, nl - at);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        at = nl + 1;
        if (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
            line.append(piece.substr(1));
            continue;
        }
        if (!line.empty() && !each(std::string_view(line))) return;
        line.assign(piece);
    }
    if (!line.empty()) each(std::string_view(line));
}

}  // namespace

std::string uidOfBody(const std::string& body) {
    std::string uid;
    forEachLine(body, [&](std::string_view line) {
        if (startsWithNoCase(line, "UID:") || startsWithNoCase(line, "UID;")) {
            const std::size_t colon = line.find(':');
            uid = std::string(line.substr(colon + 1));
            return false;
        }
        return true;
    });
    return uid;
}

int countComponents(const std::string& body, const std::string& name) {
    int n = 0;
    const std::string begin = "BEGIN:" + name;
    forEachLine(body, [&](std::string_view line) {
        if (line.size() == begin.size() && startsWithNoCase(line, begin)) ++n;
        return true;
    });
    return n;
}

bool hasProperty(const std::string& body, const std::vector<std::string>& names) {
    bool found = false;
    forEachLine(body, [&](std::string_view line) {
        for (const auto& n : names)
            if (startsWithNoCase(line, n + ":") || startsWithNoCase(line, n + ";")) found = true;
        return !found;
    });
    return found;
}

}  // namespace davsync
