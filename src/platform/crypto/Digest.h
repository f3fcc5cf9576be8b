#pragma once
// Digests: MD5 and SHA-256 (one-shot or streaming), and PBKDF2 with HMAC-SHA1.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace crypto {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha256Digest = std::array<std::uint8_t, 32>;

Md5Digest Md5(ByteView data);

class Sha256 {
public:
    Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    ~Sha256();

    void Update(ByteView data);
    // The digest of everything fed so far; the stream is done afterwards.
    Sha256Digest Final();

    static Sha256Digest Of(ByteView data);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// RFC 2898 key derivation over the bytes of `password`.
Bytes Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, size_t length);

}  // namespace crypto
