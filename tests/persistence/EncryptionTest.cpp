/*
 * Checks the file cipher by round trips, by taking a stored file apart with the crypto primitives,
 * and by damaging it. The fixture's three paths share one temporary folder: EncryptFile turns
 * clear into stored, and DecryptFile turns stored into back. Damage has to surface as
 * CryptoHelpException, with the output untouched and no extra file in the folder. The last test
 * covers the separate name scrambler, whose output must be stable and fit for a file name.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FileHelpers.h"
#include "TestSupport.h"
#include "persistence/Encryption.h"
#include "persistence/StoredAsset.h"
#include "persistence/TextEncryption.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Digest.h"

namespace {

using Norra::Toolbox::CryptoHelpException;
using Norra::Toolbox::Encryption;
using Norra::Toolbox::TextEncryption;
using persistence_test::FileNames;
using persistence_test::ReadFile;
using persistence_test::WriteFile;

const std::string kPassword = "a pass phrase";

// Gives a repeatable byte pattern with zeros and values outside ASCII, so code that treats content
// as text is caught. Index 0 gives 0; index 1 gives 7919 >> 3 = 989, of which the low byte 221 is
// kept.
std::string Content(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919) >> 3);
    return text;
}

class EncryptionTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path clear = dir / "clear", stored = dir / "stored", back = dir / "back";

    std::string RoundTrip(const std::string& content) {
        WriteFile(clear, content);
        Encryption::EncryptFile(clear, stored, kPassword);
        Encryption::DecryptFile(stored, back, kPassword);
        return ReadFile(back);
    }
    // ADD_FAILURE records the failure without leaving the function, so a caller's loop goes on to
    // its next damaged input. An exception of another type is not caught here and fails the whole
    // test.
    void ExpectDestroyed() {
        try {
            Encryption::DecryptFile(stored, back, kPassword);
            ADD_FAILURE() << "decrypted a damaged file";
        } catch (const CryptoHelpException& e) {
            EXPECT_STREQ(e.what(), "File destroyed");
        }
    }
};

TEST_F(EncryptionTest, RoundTripsContentAcrossTheChunkBoundaries) {
    // The sizes lie on both sides of a 16-byte block and of 131072 bytes (128 KiB); 300001 spans
    // more than two such chunks.
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{131072}, size_t{131073}, size_t{300001}}) {
        std::string content = Content(size);
        EXPECT_EQ(RoundTrip(content), content) << size;
        // Vector and salt take 32 bytes in the clear; the 48 are the 16-byte head and the 32-byte
        // digest encrypted with the content. Size 15 gives 63 / 16 + 1 = 4 blocks and 96 bytes,
        // size 16 gives 64 / 16 + 1 = 5 blocks and 112 bytes.
        EXPECT_EQ(std::filesystem::file_size(stored), 32 + 16 * ((size + 48) / 16 + 1)) << size;
    }
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"back", "clear", "stored"}));
}

TEST_F(EncryptionTest, AnEmptyFileGivesNinetySixBytes) {
    EXPECT_EQ(RoundTrip(""), "");
    EXPECT_EQ(std::filesystem::file_size(stored), 96u);
}

TEST_F(EncryptionTest, TheFileHoldsVectorSaltAndTheInnerStream) {
    std::string content = Content(1000);
    WriteFile(clear, content);
    Encryption::EncryptFile(clear, stored, kPassword);
    std::string file = ReadFile(stored);
    auto bytes = crypto::AsBytes(file);
    // The first 16 bytes are the vector and the next 16 the salt. Another round count, hash or key
    // length would leave files already written unreadable.
    crypto::Bytes key = crypto::Pbkdf2HmacSha1(crypto::AsBytes(kPassword), bytes.subspan(16, 16), 1000, 32);
    std::string inner = crypto::AsText(crypto::AesCbcDecrypt(key, bytes.first(16), bytes.subspan(32)));

    ASSERT_EQ(inner.size(), 16 + content.size() + 32);
    std::int64_t length = 0;
    std::uint64_t tag = 0;
    std::memcpy(&length, inner.data(), 8);
    std::memcpy(&tag, inner.data() + 8, 8);
    EXPECT_EQ(length, 1000);
    EXPECT_EQ(tag, Encryption::FcTag());
    // Compared with a literal as well, because the check above would still pass if FcTag changed
    // and stored files no longer matched it.
    EXPECT_EQ(tag, 0x8D2F5A3C71E4B906u);
    EXPECT_EQ(inner.substr(16, content.size()), content);
    auto digest = crypto::Sha256::Of(crypto::AsBytes(content));
    EXPECT_EQ(inner.substr(16 + content.size()), crypto::AsText(digest));

    WriteFile(clear, content);  // fresh vector and salt each time
    Encryption::EncryptFile(clear, back, kPassword);
    EXPECT_NE(ReadFile(back).substr(0, 32), file.substr(0, 32));
}

TEST_F(EncryptionTest, DamagedFilesAreDestroyedAndLeaveTheOutputAlone) {
    std::string content = Content(1000);
    WriteFile(clear, content);
    Encryption::EncryptFile(clear, stored, kPassword);
    std::string good = ReadFile(stored);
    WriteFile(back, "earlier output");

    std::string flippedSalt = good;
    // Byte 20 lies in the salt (bytes 16 to 31), so a different key is derived and the whole inner
    // stream decrypts wrongly.
    flippedSalt[20] ^= 0x01;
    // The cuts end the file inside the cipher, inside the salt, at nothing, and one byte short.
    // The first leaves 16 + 1000 = 1016 cipher bytes, which is 63.5 blocks.
    const std::string damaged[] = {flippedSalt, good.substr(0, 32 + 16 + content.size()), good.substr(0, 20), "",
                                   good.substr(0, good.size() - 1)};
    for (const std::string& bytes : damaged) {
        WriteFile(stored, bytes);
        ExpectDestroyed();
        // The target must survive a failed decrypt, so it can't be replaced before the stream has
        // been checked to its end.
        EXPECT_EQ(ReadFile(back), "earlier output");
    }
    WriteFile(stored, good);
    EXPECT_THROW(Encryption::DecryptFile(stored, back, "wrong pass phrase"), CryptoHelpException);
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"back", "clear", "stored"}));
}

TEST_F(EncryptionTest, BytesBeyondTheEndOfAnOlderLongerFileAreIgnored) {
    std::string content = Content(100);
    WriteFile(clear, content);
    Encryption::EncryptFile(clear, stored, kPassword);
    // The length in the encrypted head decides where the content ends, not the file size. The 333
    // extra bytes also leave an incomplete last block, which must not count as damage.
    WriteFile(stored, ReadFile(stored) + Content(333));
    Encryption::DecryptFile(stored, back, kPassword);
    EXPECT_EQ(ReadFile(back), content);
}

TEST_F(EncryptionTest, AMissingInputIsAnIoError) {
    EXPECT_THROW(Encryption::EncryptFile(dir / "none", stored, kPassword), std::system_error);
    EXPECT_THROW(Encryption::DecryptFile(dir / "none", back, kPassword), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(stored));
}

TEST(TextEncryption, ScramblesNamesIntoStableFileSafeText) {
    std::string password = Norra::Toolbox::StoredAsset::Password();
    // Expected texts computed apart from this code (two-key Triple DES of standard tools).
    EXPECT_EQ(TextEncryption::Encrypt("TestStoredAsset", password), "4A6bx7hCu2R0Qv0RJJTsDw");
    EXPECT_EQ(TextEncryption::Encrypt("Other", password), "UxKX6FFjXo");
    EXPECT_EQ(TextEncryption::Encrypt("Other", password), TextEncryption::Encrypt("Other", password));
    std::string name = TextEncryption::Encrypt("a name/with+odd=chars \u00e9", password);
    // A slash in the result would act as a path separator, so only letters, digits, minus and
    // underscore may occur.
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);

    EXPECT_EQ(TextEncryption::Encrypt("Shop000Skin000Data000", password), "iOlxGHgx4bPCgOCGMn6Zfe5cV2rAuOTw");
    EXPECT_EQ(TextEncryption::Decrypt("iOlxGHgx4bPCgOCGMn6Zfe5cV2rAuOTw", password), "Shop000Skin000Data000");
}

}  // namespace
