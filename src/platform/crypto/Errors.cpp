/*
 * Joins the caller's text and the oldest queued OpenSSL error, if there is one, into the message
 * of a thrown CryptoError.
 */
#include "platform/crypto/Errors.h"

#include <openssl/err.h>

#include <string>

#include "platform/crypto/Bytes.h"

namespace crypto::detail {

void ThrowOpenSslError(std::string_view what) {
    std::string message(what);
    if (unsigned long code = ERR_get_error()) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += ": ";
        message += reason;
    }
    // ERR_get_error took only one entry; any left behind would be reported as the reason of a
    // later, unrelated failure.
    ERR_clear_error();
    throw CryptoError(message);
}

}  // namespace crypto::detail
