#pragma once
// Reading the key out of a server certificate, as pinning compares it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace net {

/// The contents of the subject public key bit string of a DER X.509 certificate, written as
/// upper-case hexadecimal digits with no separators (for RSA: the DER modulus-and-exponent
/// SEQUENCE). Nothing when the bytes are not a certificate. Any thread.
std::optional<std::string> SubjectPublicKeyHex(std::span<const std::uint8_t> certificateDer);

}  // namespace net
