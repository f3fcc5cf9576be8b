/*
 * Encrypts report texts with AES in CBC mode and returns them as Base64. Each call reads the key
 * and vector settings again, but their bytes are rebuilt only when a text has changed. A mutex
 * guards that shared cache and callers get their own copy, so the encryption itself runs outside
 * the lock.
 */
#include "rewards/PlumoCryptor.h"

#include <mutex>

#include "persistence/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"

namespace rewards {

namespace {
using Norra::Toolbox::RequiredSetting;
using Norra::Toolbox::SettingError;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

crypto::Bytes VectorFrom(const std::string& hex) {
    crypto::Bytes bytes;
    // Two digits make one byte: "1f" gives 1 * 16 + 15 = 31. The 32 digits of the vector thus give
    // 16 bytes, one AES block.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) throw SettingError(std::string("The setting ") + PlumoCryptor::VectorSetting + " is not hexadecimal");
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// The key and vector made from the settings, made again only when the settings' texts change.
struct Constants {
    std::string keyText, vectorText;
    crypto::Bytes key, iv;
};

Constants Current() {
    static std::mutex mutex;
    static Constants cached;
    std::string keyText = RequiredSetting(PlumoCryptor::KeySetting, 16);
    std::string vectorText = RequiredSetting(PlumoCryptor::VectorSetting, 32);
    std::lock_guard lock(mutex);
    if (cached.key.empty() || keyText != cached.keyText || vectorText != cached.vectorText) {
        // Built in full before the cache is touched, so a vector that is not hexadecimal throws
        // and leaves the previous pair in place.
        Constants made{keyText, vectorText, crypto::Bytes(keyText.begin(), keyText.end()), VectorFrom(vectorText)};
        cached = std::move(made);
    }
    return cached;
}
}  // namespace

crypto::Bytes PlumoCryptor::KeyValue() { return Current().key; }
crypto::Bytes PlumoCryptor::Iv() { return Current().iv; }

std::string PlumoCryptor::Encrypt(std::string_view plainText) {
    // Taken in one call, so that the key and the vector come from the same cached pair.
    const Constants constants = Current();
    return crypto::Base64Encode(crypto::AesCbcEncrypt(constants.key, constants.iv, crypto::AsBytes(plainText)));
}

}  // namespace rewards
