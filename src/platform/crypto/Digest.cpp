#include "platform/crypto/Digest.h"

#include <openssl/evp.h>

#include "platform/crypto/Errors.h"

namespace crypto {

Md5Digest Md5(ByteView data) {
    Md5Digest out{};
    if (EVP_Digest(data.data(), data.size(), out.data(), nullptr, EVP_md5(), nullptr) != 1)
        detail::ThrowOpenSslError("MD5 failed");
    return out;
}

struct Sha256::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Context() {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) detail::ThrowOpenSslError("cannot start SHA-256");
    }
    ~Context() { EVP_MD_CTX_free(ctx); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::Update(ByteView data) {
    if (EVP_DigestUpdate(context_->ctx, data.data(), data.size()) != 1) detail::ThrowOpenSslError("SHA-256 failed");
}

Sha256Digest Sha256::Final() {
    Sha256Digest out{};
    if (EVP_DigestFinal_ex(context_->ctx, out.data(), nullptr) != 1) detail::ThrowOpenSslError("SHA-256 failed");
    return out;
}

Sha256Digest Sha256::Of(ByteView data) {
    Sha256 digest;
    digest.Update(data);
    return digest.Final();
}

Bytes Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, size_t length) {
    Bytes out(length);
    static const char kEmpty = 0;
    const char* pass = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        detail::ThrowOpenSslError("PBKDF2 failed");
    return out;
}

}  // namespace crypto
