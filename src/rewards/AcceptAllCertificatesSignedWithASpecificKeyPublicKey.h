#pragma once
// The certificate check of a report request: the server is accepted only when its certificate's
// public key equals the pinned key (the profile's "pinning" setting). Issuer, dates and host
// name are not consulted. One new instance per request.

#include <cstdint>
#include <span>
#include <string>

#include "platform/net/HttpClient.h"

namespace rewards {

class AcceptAllCertificatesSignedWithASpecificKeyPublicKey {
public:
    /// Main thread: takes the pinned key from the settings (an empty pin refuses every server).
    AcceptAllCertificatesSignedWithASpecificKeyPublicKey();
    explicit AcceptAllCertificatesSignedWithASpecificKeyPublicKey(std::string pinnedKey) : pubKey_(std::move(pinnedKey)) {}

    // The pinned key: upper-case hex of the DER public key, or "" when the setting gives none.
    static std::string PUB_KEY();

    /// Any thread (the network worker calls it inside the TLS handshake). Logs
    /// "[CertificateHandler] return true" or "... return false".
    bool ValidateCertificate(std::span<const std::uint8_t> certificateData) const;

    // The check in the form the HTTP client takes.
    net::CertificateCheck AsCheck() const;

private:
    std::string pubKey_;
};

}  // namespace rewards
