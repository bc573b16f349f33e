#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "sync/core/DavUrl.h"

namespace davsync {

// What is kept of a certificate the user accepted once: the SHA-256 of its public key, as
// libcurl's pinning takes it ("sha256//<base64>"), and whether the user also accepted that it
// names another host. Written as the pin alone, or the pin followed by " outro-nome".
struct CertificatePin {
    std::string publicKey;
    bool anyHost = false;
};
std::optional<CertificatePin> parseCertificatePin(std::string_view text);
std::string certificatePinText(const CertificatePin& pin);

// A server's certificate as it presents it, read without trusting it, to show the user.
struct ServerCertificate {
    std::string subject;
    std::string issuer;
    std::string validFrom;   // dd/mm/yyyy hh:mm:ss UTC
    std::string validUntil;
    std::string sha256;      // fingerprint of the whole certificate, "AB:CD:..."
    std::string publicKeyPin;
    bool hostMatches = false;  // it names the host the address has
    bool expired = false;
    bool notYetValid = false;
    bool selfSigned = false;
};

common::Result<ServerCertificate> fetchServerCertificate(const DavUrl& server, long timeoutSeconds = 20);
// Every line the user needs to decide: what it names, who signed it, when it is valid, its
// fingerprint, and each reason it is not trusted that can be told from it.
std::string describeCertificate(const ServerCertificate& cert, const DavUrl& server);
// The pin to keep when the user accepts the certificate.
CertificatePin pinFor(const ServerCertificate& cert);

// Whether a failure of the transport is a refused certificate (one the user may accept).
bool isCertificateError(const common::Error& error);
extern const char* const kCertificateErrorStart;  // how such an error begins

}  // namespace davsync
