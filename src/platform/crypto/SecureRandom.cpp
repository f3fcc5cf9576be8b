/*
 * Fills buffers from the kernel's getrandom, and either writes every byte or throws.
 */
#include "platform/crypto/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace crypto {

void FillRandom(std::span<std::uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        // A call may return fewer bytes than asked or be interrupted by a signal, so `done` marks
        // where the next one goes on.
        const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw CryptoError(std::string("the random source failed: ") + std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
}

Bytes RandomBytes(size_t count) {
    Bytes out(count);
    FillRandom(out);
    return out;
}

}  // namespace crypto
