#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace davsync {

// An http or https address, split. The path keeps its percent-encoding as given.
struct DavUrl {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; an IPv6 address without its brackets
    int port = 0;
    std::string path = "/";

    std::string origin() const;  // scheme://host[:port]
    std::string withPath(std::string_view absolutePath) const { return origin() + std::string(absolutePath); }
    std::string text() const { return withPath(path); }
};

// Nothing when the text is not an http(s) address with a host. A query or fragment is dropped;
// user names inside the address are refused (the user is given apart).
std::optional<DavUrl> parseDavUrl(std::string_view text);

// http travels in the clear: it is allowed to this machine only.
bool isLoopbackHost(std::string_view host);
// Why the address cannot be used for an account (empty when it can).
std::string accountUrlProblem(const DavUrl& url);

// A href of a reply made into an absolute path of the same server, or nothing when it names
// another server (or cannot be read). "a b" and "a%20b" stay as given; compare with hrefKey.
std::optional<std::string> resolveHref(const DavUrl& base, std::string_view href);

// The form two hrefs are compared in: percent-decoded, so that "@" and "%40" are one name.
std::string hrefKey(std::string_view path);

// A name for a path segment: letters, digits and "-._~" kept, every other byte as %XX.
std::string encodePathSegment(std::string_view name);

// The collection's path with one trailing "/".
std::string collectionPath(std::string_view path);

}  // namespace davsync
