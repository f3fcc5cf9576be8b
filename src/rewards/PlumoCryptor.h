#pragma once
// The report cipher: AES-128 in CBC mode with PKCS#7 padding under a fixed key and vector (the
// profile's "report" settings, which the report backend holds too), written as standard Base64.
// Equal texts give equal cipher texts.

#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace rewards {

class PlumoCryptor {
public:
    // The key as 16 ASCII characters ("/report/key") and the vector as 32 hexadecimal digits of
    // bytes 0 to 9 ("/report/vector").
    static constexpr const char* KeySetting = "/report/key";
    static constexpr const char* VectorSetting = "/report/vector";

    /// Any thread. Throws Norra::Toolbox::SettingError when a setting is missing or malformed.
    static std::string Encrypt(std::string_view plainText);
    // The UTF-8 bytes of the key text and the vector's bytes, as read from the settings.
    static crypto::Bytes KeyValue();
    static crypto::Bytes Iv();
};

}  // namespace rewards
