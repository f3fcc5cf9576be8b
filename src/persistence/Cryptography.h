#pragma once
// The text cipher of saved objects: ASCII text to one line of Base64 and back. A fixed salt and
// vector make equal texts under one password give equal files.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Norra::Toolbox {

class Cryptography {
public:
    static constexpr int Iterations = 2;
    static constexpr int KeySize = 256;
    // The 16-character salt and vector (settings /save/salt and /save/vector).
    static std::string Salt();
    static std::string Vector();

    // Characters above 127 are written as '?'.
    static std::string Encrypt(std::string_view value, std::string_view password);
    // Encrypt's text, made when the function is called, on any thread: the settings are read now.
    static std::function<std::string()> EncryptLater(std::string value, std::string password);
    // The decrypted bytes decoded as UTF-8 (a stray byte becomes U+FFFD), or the empty text when
    // the cipher fails (wrong password, damaged data, bad padding); text that is not Base64
    // throws crypto::Base64Error.
    static std::string Decrypt(std::string_view value, std::string_view password);
    // As Decrypt, but nothing when the cipher fails, so that an encrypted empty text is told apart.
    static std::optional<std::string> TryDecrypt(std::string_view value, std::string_view password);
};

}  // namespace Norra::Toolbox
