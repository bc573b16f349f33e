#include "sync/net/ServerCertificate.h"

#include <curl/curl.h>
#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

namespace davsync {

const char* const kCertificateErrorStart = "o certificado do servidor ";

namespace {

const std::string_view kPinStart = "sha256//";
const std::string_view kAnyHost = " outro-nome";

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

std::string nameText(const X509_NAME* name) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
}

std::string timeText(const ASN1_TIME* t) {
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return "?";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d UTC", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string hex(const unsigned char* p, unsigned n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        if (i) out += ':';
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string keyPin(X509* cert) {
    unsigned char* der = nullptr;
    const int n = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    if (n <= 0) return {};
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, static_cast<std::size_t>(n), digest);
    OPENSSL_free(der);
    unsigned char b64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
    return std::string(kPinStart) + reinterpret_cast<const char*>(b64);
}

bool namesHost(X509* cert, const std::string& host) {
    if (X509_check_ip_asc(cert, host.c_str(), 0) == 1) return true;
    return X509_check_host(cert, host.c_str(), host.size(), 0, nullptr) == 1;
}

// The PEM text of the server's own certificate, from libcurl's certificate chain.
common::Result<std::string> serverPem(const DavUrl& server, long timeoutSeconds) {
    CURL* c = curl_easy_init();
    if (!c) return common::Error{"não foi possível iniciar a biblioteca de rede"};
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string url = server.origin() + "/";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);  // the handshake only: nothing is sent
    // Only to read what the server presents; nothing travels over this connection.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(c, CURLOPT_CERTINFO, 1L);
    const CURLcode rc = curl_easy_perform(c);
    std::string pem;
    if (rc == CURLE_OK) {
        curl_certinfo* info = nullptr;
        if (curl_easy_getinfo(c, CURLINFO_CERTINFO, &info) == CURLE_OK && info && info->num_of_certs > 0)
            for (curl_slist* field = info->certinfo[0]; field; field = field->next)
                if (std::string_view(field->data).starts_with("Cert:")) pem = field->data + 5;
    }
    curl_easy_cleanup(c);
    if (rc != CURLE_OK)
        return common::Error{"não foi possível ler o certificado de " + server.origin() + " (" +
                             (errorText[0] ? errorText : curl_easy_strerror(rc)) + ")"};
    if (pem.empty()) return common::Error{"o servidor " + server.origin() + " não apresentou um certificado"};
    return pem;
}

}  // namespace

std::optional<CertificatePin> parseCertificatePin(std::string_view text) {
    CertificatePin pin;
    if (text.ends_with(kAnyHost)) {
        pin.anyHost = true;
        text.remove_suffix(kAnyHost.size());
    }
    // 32 bytes in base64: 43 characters and one "=".
    if (!text.starts_with(kPinStart) || text.size() != kPinStart.size() + 44 || text.back() != '=') return std::nullopt;
    for (char ch : text.substr(kPinStart.size(), 43))
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '/') return std::nullopt;
    pin.publicKey = std::string(text);
    return pin;
}

std::string certificatePinText(const CertificatePin& pin) {
    return pin.publicKey + (pin.anyHost ? std::string(kAnyHost) : std::string());
}

common::Result<ServerCertificate> fetchServerCertificate(const DavUrl& server, long timeoutSeconds) {
    auto pem = serverPem(server, timeoutSeconds);
    if (!pem) return pem.error();
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) return common::Error{"o certificado de " + server.origin() + " não pôde ser lido"};
    ServerCertificate out;
    out.subject = nameText(X509_get_subject_name(cert.get()));
    out.issuer = nameText(X509_get_issuer_name(cert.get()));
    out.validFrom = timeText(X509_get0_notBefore(cert.get()));
    out.validUntil = timeText(X509_get0_notAfter(cert.get()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (X509_digest(cert.get(), EVP_sha256(), digest, &n) == 1) out.sha256 = hex(digest, n);
    out.publicKeyPin = keyPin(cert.get());
    out.hostMatches = namesHost(cert.get(), server.host);
    out.expired = X509_cmp_current_time(X509_get0_notAfter(cert.get())) < 0;
    out.notYetValid = X509_cmp_current_time(X509_get0_notBefore(cert.get())) > 0;
    out.selfSigned = X509_check_issued(cert.get(), cert.get()) == X509_V_OK;
    if (out.publicKeyPin.empty() || out.sha256.empty())
        return common::Error{"o certificado de " + server.origin() + " não pôde ser lido"};
    return out;
}

std::string describeCertificate(const ServerCertificate& cert, const DavUrl& server) {
    std::string text = "Certificado apresentado por " + server.origin() + ":\n";
    text += "Emitido para: " + cert.subject + "\n";
    text += "Emitido por: " + cert.issuer + (cert.selfSigned ? " (o próprio servidor)" : "") + "\n";
    text += "Válido de " + cert.validFrom + " até " + cert.validUntil + "\n";
    text += "Impressão digital SHA-256: " + cert.sha256 + "\n";
    if (cert.expired) text += "Este certificado expirou.\n";
    if (cert.notYetValid) text += "Este certificado ainda não é válido.\n";
    if (!cert.hostMatches) text += "Este certificado não é do nome " + server.host + ".\n";
    return text;
}

CertificatePin pinFor(const ServerCertificate& cert) { return {cert.publicKeyPin, !cert.hostMatches}; }

bool isCertificateError(const common::Error& error) {
    return error.message.find(kCertificateErrorStart) != std::string::npos;
}

}  // namespace davsync
