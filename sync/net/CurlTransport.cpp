#include "sync/net/CurlTransport.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include "sync/core/DavUrl.h"
#include "sync/net/ServerCertificate.h"

namespace davsync {

namespace {

std::once_flag curlStarted;

struct Received {
    HttpResponse response;
    std::size_t limit = 0;
    bool tooLong = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& r = *static_cast<Received*>(user);
    const std::size_t n = size * count;
    if (r.response.body.size() + n > r.limit) {
        r.tooLong = true;
        return 0;  // libcurl stops the transfer
    }
    r.response.body.append(data, n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& r = *static_cast<Received*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        r.response.headers.clear();  // a 100 Continue or an auth round came first
        return n;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        r.response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;  // non-zero aborts the transfer
}

void wipe(std::string& s) {
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

}  // namespace

struct CurlTransport::Impl {
    CurlOptions options;
    CURL* curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    // Basic is sent with the first request; offering several methods would make libcurl ask
    // without credentials first and send every request (and its body) twice.
    unsigned long auth = CURLAUTH_BASIC;
};

CurlTransport::CurlTransport(CurlOptions options) : m(std::make_unique<Impl>()) {
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m->options = std::move(options);
    m->curl = curl_easy_init();
}

CurlTransport::~CurlTransport() {
    if (m->curl) curl_easy_cleanup(m->curl);
    wipe(m->options.password);
}

common::Result<HttpResponse> CurlTransport::send(const HttpRequest& request) {
    auto reply = perform(request);
    if (reply.ok() && reply->status == 401 && m->auth == CURLAUTH_BASIC && !m->options.user.empty()) {
        const std::string asked = reply->header("WWW-Authenticate");
        if (asked.size() >= 6 && (asked.compare(0, 6, "Digest") == 0 || asked.compare(0, 6, "digest") == 0)) {
            m->auth = CURLAUTH_DIGEST;
            return perform(request);
        }
    }
    return reply;
}

common::Result<HttpResponse> CurlTransport::perform(const HttpRequest& request) {
    CURL* c = m->curl;
    if (!c) return common::Error{"não foi possível iniciar a biblioteca de rede"};
    const auto url = parseDavUrl(request.url);
    if (!url) return common::Error{"endereço inválido: " + request.url};
    if (const std::string problem = accountUrlProblem(*url); !problem.empty()) return common::Error{problem};

    curl_easy_reset(c);
    Received got;
    got.limit = m->options.bodyLimit;
    m->errorText[0] = 0;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m->errorText);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m->options.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, m->options.stallSeconds);
    const auto pin = parseCertificatePin(m->options.pinnedCertificate);
    if (pin) {
        // The certificate the user accepted: its key alone is trusted, in place of the store.
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, pin->anyHost ? 0L : 2L);
        curl_easy_setopt(c, CURLOPT_PINNEDPUBLICKEY, pin->publicKey.c_str());
    } else {
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m->options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, m->options.caFile.c_str());
    }
    if (!m->options.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, m->options.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m->options.password.c_str());
        // Basic only over TLS or to this machine (accountUrlProblem above); Digest where asked.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, m->auth);
    }
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    else if (request.method == "DELETE") curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    if (!request.body.empty() || request.method == "PUT") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : request.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &got);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &got);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    if (m->options.cancel) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, m->options.cancel);
    }

    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    if (got.tooLong)
        return common::Error{"a resposta do servidor passou de " + std::to_string(m->options.bodyLimit / (1024 * 1024)) +
                             " MB: recusada (" + request.url + ")"};
    if (rc != CURLE_OK) {
        std::string detail = m->errorText[0] ? m->errorText : curl_easy_strerror(rc);
        std::string what;
        switch (rc) {
        case CURLE_ABORTED_BY_CALLBACK:
            return common::Error{"sincronização cancelada"};
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
            what = "não foi possível conectar ao servidor " + url->origin();
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
            what = kCertificateErrorStart + url->origin() + " não é confiável";
            break;
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            what = kCertificateErrorStart + url->origin() + " não é o que foi aceito antes: não é confiável";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            what = "o servidor " + url->origin() + " parou de responder";
            break;
        default:
            what = "falha de rede com " + url->origin();
        }
        return common::Error{what + " (" + detail + ")"};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    got.response.status = static_cast<int>(status);
    return std::move(got.response);
}

}  // namespace davsync
