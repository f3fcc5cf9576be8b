/*
 * Encrypts text to Base64 and back with AES-CBC, under a key derived from the password and the
 * configured salt. Encrypt and EncryptLater share EncryptWith, so both give the same text for the
 * same input and settings. Decryption must derive the same key and use the same vector, so a
 * change to either setting makes earlier texts unreadable.
 */
#include "persistence/Cryptography.h"

#include "persistence/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Digest.h"
#include "platform/json/Utf8.h"
#include "toolbox/extensions/StringExtensions.h"

namespace Norra::Toolbox {

namespace {
crypto::Bytes DeriveKey(std::string_view password, std::string_view salt) {
    // KeySize is in bits while the derivation takes bytes: 256 / 8 = 32.
    return crypto::Pbkdf2HmacSha1(crypto::AsBytes(password), crypto::AsBytes(salt), Cryptography::Iterations,
                                  Cryptography::KeySize / 8);
}

std::string EncryptWith(std::string_view value, std::string_view password, std::string_view salt, std::string_view vector) {
    auto data = Extensions::StringExtensions::ToByteArray(value);
    return crypto::Base64Encode(crypto::AesCbcEncrypt(DeriveKey(password, salt), crypto::AsBytes(vector), data));
}
}  // namespace

std::string Cryptography::Salt() { return RequiredSetting("/save/salt", 16); }
std::string Cryptography::Vector() { return RequiredSetting("/save/vector", 16); }

std::string Cryptography::Encrypt(std::string_view value, std::string_view password) {
    return EncryptWith(value, password, Salt(), Vector());
}

std::function<std::string()> Cryptography::EncryptLater(std::string value, std::string password) {
    // The closure owns copies of all four strings, so it can outlive the caller's data and needs
    // no settings when it runs.
    return [value = std::move(value), password = std::move(password), salt = Salt(), vector = Vector()] {
        return EncryptWith(value, password, salt, vector);
    };
}

std::optional<std::string> Cryptography::TryDecrypt(std::string_view value, std::string_view password) {
    // Decoding and reading the settings stay outside the try block, so their errors reach the
    // caller; only a cipher failure turns into nullopt.
    crypto::Bytes data = crypto::Base64Decode(value);
    crypto::Bytes key = DeriveKey(password, Salt());
    std::string iv = Vector();
    try {
        return records::ToValidUtf8(crypto::AsText(crypto::AesCbcDecrypt(key, crypto::AsBytes(iv), data)));
    } catch (const crypto::CryptoError&) {
        return std::nullopt;
    }
}

std::string Cryptography::Decrypt(std::string_view value, std::string_view password) {
    return TryDecrypt(value, password).value_or(std::string());
}

}  // namespace Norra::Toolbox
