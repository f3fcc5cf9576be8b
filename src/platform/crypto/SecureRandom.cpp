#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include "platform/crypto/Errors.h"

namespace crypto {

void FillRandom(std::span<std::uint8_t> out) {
    if (!out.empty() && RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
        detail::ThrowOpenSslError("the random source failed");
}

Bytes RandomBytes(size_t count) {
    Bytes out(count);
    FillRandom(out);
    return out;
}

}  // namespace crypto
