/*
 * Pins the text cipher of the save files to fixed outputs, so a change to the key derivation,
 * salt, vector or padding that would make existing saves unreadable fails here. The password is
 * itself derived from a configured key, and the later tests encrypt with that result. Encryption
 * has to give the same text for the same input, and decryption reports a failed cipher without
 * throwing but throws for text that is not Base64.
 */
#include <gtest/gtest.h>

#include "persistence/Cryptography.h"
#include "persistence/SavedObject.h"
#include "platform/crypto/Base64.h"

namespace {

using Norra::Toolbox::Cryptography;
using Norra::Toolbox::SavedObjectFile;

// The cipher password of the configured save key.
const std::string kPassword = "CDB049DF4EA45E46272BCD0575AB527A";

TEST(Cryptography, ThePasswordComesFromTheConfiguredKey) {
    EXPECT_EQ(SavedObjectFile::CipherPassword("e80f6dfa45ce255c0532e00edf287e8c"), kPassword);
}

// Expected texts computed apart from this code (PBKDF2 and AES-256-CBC of standard tools).
TEST(Cryptography, WritesTheKnownFileTexts) {
    EXPECT_EQ(Cryptography::Encrypt(R"({"StarAmount":120})", kPassword), "scvy+eCG9eCxeVx0AF09D2B9sOUMWnCwVdv+ADIpANm=");
    EXPECT_EQ(Cryptography::Encrypt("", kPassword), "F7iXC9rC+1h+u5IxloWVmv==");
    EXPECT_EQ(Cryptography::Encrypt("", kPassword).size(), 24u);
    EXPECT_EQ(Cryptography::Encrypt(R"({"StarAmount":120})", kPassword),
              Cryptography::Encrypt(R"({"StarAmount":120})", kPassword));
}

TEST(Cryptography, RoundTripsAsciiAndReplacesTheRest) {
    for (const std::string& text : std::vector<std::string>{"", "a", "exactly 16 bytes", R"({"id":4,"isTest":true,"list":["asd","qwe"]})",
                             std::string(1000, 'x')}) {
        std::string cipher = Cryptography::Encrypt(text, kPassword);
        // Padding adds 1 to 16 bytes, so a text of whole blocks gains a full block: 16 bytes give
        // 16 * (16 / 16 + 1) = 32, and the empty text gives 16.
        EXPECT_EQ(crypto::Base64Decode(cipher).size(), 16 * (text.size() / 16 + 1));
        EXPECT_EQ(Cryptography::Decrypt(cipher, kPassword), text);
    }
    // A character outside ASCII becomes one question mark however many bytes it takes: the emoji
    // has four in UTF-8.
    EXPECT_EQ(Cryptography::Decrypt(Cryptography::Encrypt("caf\u00e9 \U0001F600!", kPassword), kPassword), "caf? ?!");
}

TEST(Cryptography, DecryptGivesEmptyTextWhenTheCipherFailsAndThrowsForNonBase64) {
    std::string cipher = Cryptography::Encrypt("secret record", kPassword);
    EXPECT_EQ(Cryptography::Decrypt(cipher, "another password"), "");
    EXPECT_FALSE(Cryptography::TryDecrypt(cipher, "another password").has_value());
    EXPECT_EQ(Cryptography::Decrypt("AAECAwQFBgcICQ==", kPassword), "");  // 10 bytes: not whole blocks
    EXPECT_EQ(Cryptography::Decrypt("", kPassword), "");
    // Only TryDecrypt tells an encrypted empty text from a failure; Decrypt returns an empty text
    // for both.
    EXPECT_EQ(Cryptography::TryDecrypt(Cryptography::Encrypt("", kPassword), kPassword), "");
    EXPECT_THROW(Cryptography::Decrypt("abc", kPassword), crypto::Base64Error);
    EXPECT_EQ(Cryptography::Decrypt(cipher + "\n", kPassword), "secret record");
}

}  // namespace
