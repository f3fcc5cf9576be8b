#pragma once
// A short-text scrambler: Triple DES (two-key, ECB, PKCS#7) under the MD5 of a key text, as
// Base64 with everything but letters, digits, "-" and "_" removed, so that the result is the
// same for the same inputs and safe as a file name.

#include <string>
#include <string_view>

namespace Norra::Toolbox {

class TextEncryption {
public:
    static std::string Encrypt(std::string_view plainString, std::string_view keyStr);
    // Reverses Encrypt only when Encrypt removed nothing; errors (crypto::Base64Error,
    // crypto::CryptoError) reach the caller.
    static std::string Decrypt(std::string_view encryptedString, std::string_view keyStr);
};

}  // namespace Norra::Toolbox
