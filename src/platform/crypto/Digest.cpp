/*
 * Computes MD5, SHA-256 and PBKDF2 with nettle. The streaming Sha256 keeps nettle's state behind a
 * pointer, so the header needs no nettle types, and Of is the same stream fed once.
 */
#include "platform/crypto/Digest.h"

#include <nettle/md5.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

namespace crypto {

Md5Digest Md5(ByteView data) {
    Md5Digest out{};
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, data.size(), data.data());
    md5_digest(&ctx, out.size(), out.data());
    return out;
}

struct Sha256::Context {
    sha256_ctx ctx;
    Context() { sha256_init(&ctx); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::Update(ByteView data) { sha256_update(&context_->ctx, data.size(), data.data()); }

// nettle also resets the state here, so a second call without new input would give the digest of
// no data.
Sha256Digest Sha256::Final() {
    Sha256Digest out{};
    sha256_digest(&context_->ctx, out.size(), out.data());
    return out;
}

Sha256Digest Sha256::Of(ByteView data) {
    Sha256 digest;
    digest.Update(data);
    return digest.Final();
}

Bytes Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, size_t length) {
    // Checked before the cast to unsigned, which would turn -1 into more than four billion rounds.
    if (iterations < 1) throw CryptoError("PBKDF2 needs at least one iteration");
    Bytes out(length);
    if (length > 0)
        pbkdf2_hmac_sha1(password.size(), password.data(), static_cast<unsigned>(iterations), salt.size(), salt.data(),
                         length, out.data());
    return out;
}

}  // namespace crypto
