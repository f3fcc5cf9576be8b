#include "platform/net/Certificate.h"

#include <openssl/x509.h>

#include <memory>

#include "platform/engine/Text.h"

namespace net {

std::optional<std::string> SubjectPublicKeyHex(std::span<const std::uint8_t> certificateDer) {
    const unsigned char* cursor = certificateDer.data();
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        d2i_X509(nullptr, &cursor, static_cast<long>(certificateDer.size())), X509_free);
    if (!cert) return std::nullopt;
    const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(cert.get());
    if (!key) return std::nullopt;
    return engine::ToHex(std::span(ASN1_STRING_get0_data(key), static_cast<size_t>(ASN1_STRING_length(key))),
                         engine::HexDigits::Upper);
}

}  // namespace net
