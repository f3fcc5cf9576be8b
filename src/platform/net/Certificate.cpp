#include "platform/net/Certificate.h"

#include <openssl/x509.h>

#include <memory>

#include "platform/engine/DynamicLibrary.h"
#include "platform/engine/Text.h"

namespace net {

namespace {

// libcrypto is loaded when a certificate is first read (in a TLS handshake, where libcurl has
// loaded it already), so a run without TLS never maps it.
#define CHROMA_X509_CALLS(X) X(d2i_X509) X(X509_free) X(X509_get0_pubkey_bitstr) X(ASN1_STRING_get0_data) X(ASN1_STRING_length)

struct X509Calls {
#define CHROMA_X509_MEMBER(name) decltype(&::name) name = nullptr;
    CHROMA_X509_CALLS(CHROMA_X509_MEMBER)
#undef CHROMA_X509_MEMBER
};

const X509Calls* LoadX509() {
    static X509Calls calls;
    std::string why;
#define CHROMA_X509_ENTRY(name) {#name, reinterpret_cast<void**>(&calls.name)},
    static const bool loaded = engine::DynamicLibrary::Load("libcrypto.so.3", {CHROMA_X509_CALLS(CHROMA_X509_ENTRY)}, why);
#undef CHROMA_X509_ENTRY
    return loaded ? &calls : nullptr;
}

}  // namespace

std::optional<std::string> SubjectPublicKeyHex(std::span<const std::uint8_t> certificateDer) {
    const X509Calls* x509 = LoadX509();
    if (!x509) return std::nullopt;  // unreadable: no key to match a pin
    const unsigned char* cursor = certificateDer.data();
    std::unique_ptr<X509, decltype(x509->X509_free)> cert(
        x509->d2i_X509(nullptr, &cursor, static_cast<long>(certificateDer.size())), x509->X509_free);
    if (!cert) return std::nullopt;
    const ASN1_BIT_STRING* key = x509->X509_get0_pubkey_bitstr(cert.get());
    if (!key) return std::nullopt;
    return engine::ToHex(std::span(x509->ASN1_STRING_get0_data(key), static_cast<size_t>(x509->ASN1_STRING_length(key))),
                         engine::HexDigits::Upper);
}

}  // namespace net
