/*
 * Encrypts text with Triple DES in ECB mode under the MD5 digest of the key text. No random part
 * goes in, so equal input gives equal output, which lets StoredAsset find its file again by name.
 */
#include "persistence/TextEncryption.h"

#include <algorithm>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Digest.h"

namespace Norra::Toolbox {

namespace {
// The key of the Triple DES object: the MD5 digest of the key text.
crypto::Md5Digest GetCryptoProvider(std::string_view keyStr) { return crypto::Md5(crypto::AsBytes(keyStr)); }

bool IsKept(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string RemoveNonAlphanumericChars(std::string str) {
    std::erase_if(str, [](char c) { return !IsKept(c); });
    return str;
}
}  // namespace

std::string TextEncryption::Encrypt(std::string_view plainString, std::string_view keyStr) {
    crypto::Bytes cipher = crypto::TripleDesEcbEncrypt(GetCryptoProvider(keyStr), crypto::AsBytes(plainString));
    // Dropping '+', '/' and '=' makes the text fit for a file name but cannot be undone:
    // "ab+/cd==" becomes "abcd".
    return RemoveNonAlphanumericChars(crypto::Base64Encode(cipher));
}

std::string TextEncryption::Decrypt(std::string_view encryptedString, std::string_view keyStr) {
    crypto::Bytes cipher = crypto::Base64Decode(encryptedString);
    return crypto::AsText(crypto::TripleDesEcbDecrypt(GetCryptoProvider(keyStr), cipher));
}

}  // namespace Norra::Toolbox
