#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Result.h"

namespace davsync {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;  // PROPFIND, REPORT, GET, PUT, DELETE
    std::string url;     // absolute
    Headers headers;
    std::string body;
};

struct HttpResponse {
    int status = 0;
    Headers headers;  // names as the server sent them
    std::string body;

    // The first header of that name (compared without case), or empty.
    std::string header(std::string_view name) const;
};

// The network as the sync sees it: one request in, the whole reply out. A transport refuses a
// body longer than its bound, never follows a redirect itself and reports a failure to reach
// the server (or a refused certificate) as an error in words fit to show.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual common::Result<HttpResponse> send(const HttpRequest& request) = 0;
};

// The largest reply the sync accepts: a listing of a full agenda is a few megabytes, a
// multiget batch less than one.
constexpr std::size_t kDefaultBodyLimit = 64u * 1024u * 1024u;

}  // namespace davsync
