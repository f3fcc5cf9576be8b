#pragma once
// Standard Base64 ("+" and "/", "=" padding) without line breaks.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace crypto {

// Text that is not Base64.
class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Base64Encode(ByteView data);
// Ignores white space anywhere; anything else that is not whole, padded Base64 throws Base64Error.
Bytes Base64Decode(std::string_view text);

}  // namespace crypto
