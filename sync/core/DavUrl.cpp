#include "sync/core/DavUrl.h"

#include <charconv>


namespace davsync {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DavUrl::origin() const {
    const bool defaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return scheme + "://" + h + (defaultPort ? std::string() : ":" + std::to_string(port));
}

std::optional<DavUrl> parseDavUrl(std::string_view text) {
    DavUrl url;
    const std::size_t colon = text.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    url.scheme = lower(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    std::string_view rest = text.substr(colon + 3);
    const std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos || authority.empty()) return std::nullopt;
    url.port = url.scheme == "https" ? 443 : 80;
    std::string_view hostPart = authority;
    std::string_view portPart;
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        hostPart = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            portPart = authority.substr(close + 2);
        }
    } else if (const std::size_t c = authority.rfind(':'); c != std::string_view::npos) {
        hostPart = authority.substr(0, c);
        portPart = authority.substr(c + 1);
    }
    if (hostPart.empty()) return std::nullopt;
    if (!portPart.empty()) {
        int port = 0;
        const auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), port);
        if (ec != std::errc() || end != portPart.data() + portPart.size() || port < 1 || port > 65535)
            return std::nullopt;
        url.port = port;
    }
    url.host = lower(hostPart);
    const std::size_t cut = path.find_first_of("?#");
    url.path = std::string(path.substr(0, cut));
    if (url.path.empty() || url.path.front() != '/') url.path = "/" + url.path;
    return url;
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 written as an address, not a name that merely starts like one.
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

std::string accountUrlProblem(const DavUrl& url) {
    if (url.scheme == "http" && !isLoopbackHost(url.host))
        return "o endereço " + url.text() + " usa http, que viaja sem cifra: use https (http só para esta máquina)";
    return {};
}

std::optional<std::string> resolveHref(const DavUrl& base, std::string_view href) {
    if (href.empty()) return std::nullopt;
    if (href.find("://") != std::string_view::npos) {
        const auto other = parseDavUrl(href);
        if (!other || other->origin() != base.origin()) return std::nullopt;
        return other->path;
    }
    if (href.front() == '/') return std::string(href);
    // Relative to the base's folder.
    const std::string& p = base.path;
    return p.substr(0, p.rfind('/') + 1) + std::string(href);
}

std::string hrefKey(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            const int hi = hexValue(path[i + 1]);
            const int lo = hexValue(path[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += path[i];
    }
    return out;
}

std::string encodePathSegment(std::string_view name) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string collectionPath(std::string_view path) {
    std::string out(path);
    while (out.size() > 1 && out.back() == '/' && out[out.size() - 2] == '/') out.pop_back();
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

}  // namespace davsync
