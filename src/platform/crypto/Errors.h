#pragma once
// OpenSSL's error queue turned into CryptoError.

#include <string_view>

namespace crypto::detail {

// Throws CryptoError with `what` and the first queued OpenSSL reason; clears the queue.
[[noreturn]] void ThrowOpenSslError(std::string_view what);

}  // namespace crypto::detail
