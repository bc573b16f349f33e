#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "sync/core/HttpTransport.h"

namespace davsync {

struct CurlOptions {
    std::string user;
    std::string password;  // kept in memory only, wiped when the transport ends
    std::string caFile;    // the certificates to trust in place of the system's store; empty = that store
    // A certificate the user accepted once (see ServerCertificate.h): only that public key is
    // trusted, the store is not consulted; the host name is still checked unless the user
    // accepted a certificate of another name.
    std::string pinnedCertificate{};
    std::size_t bodyLimit = kDefaultBodyLimit;
    long connectTimeoutSeconds = 20;
    // A reply that sends less than a byte a second for this long is given up: long enough for
    // a server that reads a large collection before its first byte.
    long stallSeconds = 300;
    // Set from elsewhere (a cancel button, Ctrl+C): the request under way stops at once.
    const std::atomic<bool>* cancel = nullptr;
};

// HTTP(S) through libcurl: one connection kept open across requests, TLS checked against the
// system's trust store (or the CA file), no redirect followed, bodies beyond the bound refused.
// Basic or Digest authentication, as the server asks.
class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(CurlOptions options);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    common::Result<HttpResponse> send(const HttpRequest& request) override;

private:
    common::Result<HttpResponse> perform(const HttpRequest& request);

    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace davsync
