#include "sync/core/SyncState.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "common/FileBytes.h"
#include "sync/core/ContentHash.h"

namespace davsync {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "almanaquia-sync 1";

// Fields are separated by tabs; a tab, line break or backslash inside one is escaped.
std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return out;
}

// The line's fields into `out` (reused from line to line: a full agenda's state has 25,000).
void splitFields(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        const std::string_view piece = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (piece.find('\\') == std::string_view::npos) out.emplace_back(piece);
        else out.push_back(unescaped(piece));
        if (tab == std::string_view::npos) return;
        start = tab + 1;
    }
}

}  // namespace

std::string documentFingerprint(std::vector<std::string> itemHashes) {
    std::sort(itemHashes.begin(), itemHashes.end());
    ContentHash h;
    for (const auto& x : itemHashes) h.addField(x);
    return h.hex();
}

fs::path stateFileFor(const fs::path& document) { return fs::path(document.string() + ".sync"); }
fs::path pendingStateFileFor(const fs::path& document) { return fs::path(document.string() + ".sync-novo"); }

std::string formatState(const SyncState& s) {
    std::string out(kHeader);
    out += '\n';
    out += "url\t" + escaped(s.collectionUrl) + "\n";
    out += "token\t" + escaped(s.syncToken) + "\n";
    out += "fingerprint\t" + escaped(s.fingerprint) + "\n";
    if (!s.stampKind.empty()) {
        out += "stamp\t" + escaped(s.stampKind) + "\t" + escaped(s.stamp) + "\t" + std::to_string(s.stampCheckedAt) + "\n";
    }
    for (const auto& e : s.entries)
        out += "item\t" + escaped(e.localHash) + "\t" + escaped(e.keyA) + "\t" + escaped(e.keyB) + "\t" +
               escaped(e.etag) + "\t" + escaped(e.href) + "\t" + escaped(e.uid) + "\n";
    for (const auto& f : s.foreign) out += "foreign\t" + escaped(f.etag) + "\t" + escaped(f.href) + "\n";
    out += "end\n";
    return out;
}

common::Result<SyncState> parseState(std::string_view text) {
    SyncState s;
    std::size_t at = 0;
    int lineNo = 0;
    bool ended = false;
    std::vector<std::string> f;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        ++lineNo;
        const auto bad = [&] {
            return common::Error{"estado de sincronização ilegível (linha " + std::to_string(lineNo) + ")"};
        };
        if (lineNo == 1) {
            if (line != kHeader) return bad();
            continue;
        }
        splitFields(line, f);
        if (f[0] == "url" && f.size() == 2) s.collectionUrl = f[1];
        else if (f[0] == "token" && f.size() == 2) s.syncToken = f[1];
        else if (f[0] == "fingerprint" && f.size() == 2) s.fingerprint = f[1];
        else if (f[0] == "stamp" && f.size() == 4) {
            s.stampKind = f[1];
            s.stamp = f[2];
            const auto [end, ec] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), s.stampCheckedAt);
            if (ec != std::errc() || end != f[3].data() + f[3].size()) return bad();
        } else if (f[0] == "item" && f.size() == 7) s.entries.push_back({f[1], f[2], f[3], f[6], f[5], f[4]});
        else if (f[0] == "foreign" && f.size() == 3) s.foreign.push_back({f[2], f[1]});
        else if (f[0] == "end" && f.size() == 1) ended = true;
        else return bad();
    }
    // A file cut short (a full disk) is not taken for a shorter state.
    if (!ended) return common::Error{"estado de sincronização incompleto"};
    return s;
}

common::Status writeStateFile(const fs::path& file, const SyncState& state) {
    const fs::path temp = file.string() + ".tmp";
    if (auto st = common::writeFreshFile(temp, formatState(state)); !st) return st;
    {
        common::UniqueFd fd(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.valid() && ::fsync(fd.get()) != 0) {
            const int err = errno;
            std::error_code ec;
            fs::remove(temp, ec);
            return common::Error{common::fileErrorText(temp, err)};
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        std::error_code ec;
        fs::remove(temp, ec);
        return common::Error{common::fileErrorText(file, err)};
    }
    common::syncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    return {};
}

namespace {

common::Result<std::optional<SyncState>> readIfThere(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return std::optional<SyncState>();
    auto bytes = common::readFileBytes(file);
    if (!bytes) return bytes.error();
    auto s = parseState(*bytes);
    if (!s) return common::Error{file.string() + ": " + s.error().message};
    return std::optional<SyncState>(std::move(*s));
}

}  // namespace

common::Result<SyncState> loadStateFor(const fs::path& document, const std::string& collectionUrl,
                                       const std::string& currentFingerprint) {
    return loadStateFor(document, collectionUrl, [&] { return currentFingerprint; });
}

common::Result<SyncState> loadStateFor(const fs::path& document, const std::string& collectionUrl,
                                       const std::function<std::string()>& currentFingerprint) {
    auto pending = readIfThere(pendingStateFileFor(document));
    if (pending.ok() && *pending && (*pending)->collectionUrl == collectionUrl &&
        (*pending)->fingerprint == currentFingerprint()) {
        if (auto st = commitPendingState(document); !st) return st.error();
        return std::move(**pending);
    }
    std::error_code ec;
    fs::remove(pendingStateFileFor(document), ec);
    auto kept = readIfThere(stateFileFor(document));
    if (!kept) return kept.error();
    if (!*kept || (*kept)->collectionUrl != collectionUrl) {
        SyncState fresh;
        fresh.collectionUrl = collectionUrl;
        return fresh;
    }
    return std::move(**kept);
}

common::Status commitPendingState(const fs::path& document) {
    const fs::path from = pendingStateFileFor(document);
    const fs::path to = stateFileFor(document);
    if (std::rename(from.c_str(), to.c_str()) != 0) return common::Error{common::fileErrorText(to, errno)};
    common::syncFolder(to.parent_path().empty() ? fs::path(".") : to.parent_path());
    return {};
}

}  // namespace davsync
