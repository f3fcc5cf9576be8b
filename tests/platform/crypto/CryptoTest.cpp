/*
 * Checks digests, key derivation, ciphers, Base64 and random bytes, mainly against published test
 * vectors. Two hex helpers turn the vectors into bytes and results into text, so a failure prints
 * something readable. Where an operation has both a streaming and a one-shot form, the two are
 * compared with each other. Bad keys, lengths and text must raise the module's own error types.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/SecureRandom.h"

namespace {

std::string Hex(crypto::ByteView bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        // High half first: 0xBA gives "b" for 0xBA >> 4 = 11, then "a" for 0xBA & 0xF = 10.
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

crypto::Bytes FromHex(std::string_view hex) {
    crypto::Bytes out;
    // Reads two digits at a time, so "2b7e" becomes 0x2B, 0x7E. A leftover odd digit is dropped
    // without an error, so vectors need an even number of digits.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(Digest, Md5AndSha256MatchTheStandardVectors) {
    EXPECT_EQ(Hex(crypto::Md5(crypto::AsBytes(""))), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(crypto::Md5(crypto::AsBytes("message digest"))), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Hex(crypto::Sha256::Of(crypto::AsBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    crypto::Sha256 pieces;
    pieces.Update(crypto::AsBytes("a"));
    // An empty piece in the middle must leave the running state as it was.
    pieces.Update(crypto::AsBytes(""));
    pieces.Update(crypto::AsBytes("bc"));
    EXPECT_EQ(pieces.Final(), crypto::Sha256::Of(crypto::AsBytes("abc")));
}

TEST(Digest, Pbkdf2HmacSha1MatchesRfc6070) {
    auto derive = [](int iterations, size_t length) {
        return Hex(crypto::Pbkdf2HmacSha1(crypto::AsBytes("password"), crypto::AsBytes("salt"), iterations, length));
    };
    // Twenty bytes is one SHA-1 output, so these cases vary the iteration count and need a single
    // derived block.
    EXPECT_EQ(derive(1, 20), "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    EXPECT_EQ(derive(2, 20), "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    EXPECT_EQ(derive(4096, 20), "4b007901b765489abead49d926f721d065a429c1");
}

TEST(Cipher, AesCbcMatchesTheNistVectorAndPadsAWholeBlock) {
    auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    crypto::Bytes cipher = crypto::AesCbcEncrypt(key, iv, plain);
    // The plain text is exactly 16 bytes, and padding still adds a full block: the first 32 hex
    // digits are the NIST result, the other 32 the encrypted padding.
    EXPECT_EQ(Hex(cipher), "7649abac8119b246cee98e9b12e9197d8964e0b149c10b7b682e6e39aaeb731c");
    EXPECT_EQ(crypto::AesCbcDecrypt(key, iv, cipher), plain);
}

TEST(Cipher, StreamingGivesTheSameBytesAsOneShot) {
    crypto::Bytes key(32, 7), iv(16, 9), plain(1000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31);
    auto stream = crypto::CipherStream::AesCbc(crypto::Direction::Encrypt, key, iv);
    crypto::Bytes pieces;
    // 77 is no multiple of the 16-byte block, so the stream has to hold back a partial block
    // between calls; the last piece is 1000 - 12 * 77 = 76 bytes.
    for (size_t at = 0; at < plain.size(); at += 77) {
        auto out = stream.Update(crypto::ByteView(plain).subspan(at, std::min<size_t>(77, plain.size() - at)));
        pieces.insert(pieces.end(), out.begin(), out.end());
    }
    auto last = stream.Final();
    pieces.insert(pieces.end(), last.begin(), last.end());
    EXPECT_EQ(pieces, crypto::AesCbcEncrypt(key, iv, plain));
    // 1000 bytes are 62 whole blocks and 8 bytes over; padding fills the 63rd block, and 63 * 16 =
    // 1008.
    EXPECT_EQ(pieces.size(), 1008u);
}

TEST(Cipher, TripleDesEcbUsesTheTwoKeyForm) {
    // Sixteen bytes hold two DES keys, the first of which is used again for the third pass. The
    // 8-byte text fills one block, so padding brings the output to 16 bytes.
    auto key = FromHex("0123456789abcdeffedcba9876543210");
    crypto::Bytes cipher = crypto::TripleDesEcbEncrypt(key, crypto::AsBytes("Now is t"));
    EXPECT_EQ(Hex(cipher), "d80a0d8b2bae5e4e2e24eeb85aef49ae");
    EXPECT_EQ(crypto::AsText(crypto::TripleDesEcbDecrypt(key, cipher)), "Now is t");
}

TEST(Cipher, BadInputThrowsCryptoError) {
    crypto::Bytes key(32, 1), iv(16, 2);
    crypto::Bytes cipher = crypto::AesCbcEncrypt(key, iv, crypto::AsBytes("some text"));
    crypto::Bytes otherKey(32, 3);
    EXPECT_THROW(crypto::AesCbcDecrypt(otherKey, iv, cipher), crypto::CryptoError);  // bad padding
    // Ten bytes are not a whole number of blocks, so there is nothing that could be decrypted.
    EXPECT_THROW(crypto::AesCbcDecrypt(key, iv, crypto::ByteView(cipher).first(10)), crypto::CryptoError);
    // AES as such allows 24-byte keys, but this wrapper refuses them; the tests above use 16 and
    // 32. Triple DES likewise refuses its 24-byte form here.
    EXPECT_THROW(crypto::AesCbcEncrypt(crypto::Bytes(24), iv, {}), crypto::CryptoError);
    EXPECT_THROW(crypto::AesCbcEncrypt(key, crypto::Bytes(8), {}), crypto::CryptoError);
    EXPECT_THROW(crypto::TripleDesEcbEncrypt(crypto::Bytes(24), {}), crypto::CryptoError);
}

TEST(Base64, MatchesRfc4648) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (auto [plain, text] : cases) {
        EXPECT_EQ(crypto::Base64Encode(crypto::AsBytes(plain)), text);
        EXPECT_EQ(crypto::AsText(crypto::Base64Decode(text)), plain);
    }
    // These bits split into the six-bit values 62, 63, 62, 63, the two symbols in which the
    // standard and URL-safe alphabets differ.
    crypto::Bytes high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(crypto::Base64Encode(high), "+/+/");
}

TEST(Base64, IgnoresWhiteSpaceAndRejectsWhatIsNotBase64) {
    EXPECT_EQ(crypto::AsText(crypto::Base64Decode(" Zm9v\r\nYmFy\n")), "foobar");
    // In order: a length that is no multiple of four, missing padding, a lone digit with too few
    // bits for a byte, a foreign character, padding at the front, data after padding, and the
    // URL-safe alphabet.
    for (const char* bad : {"abc", "Zg=", "Z===", "Zm9v!A==", "=Zg=", "Zg==Zg==", "Zm-_"})
        EXPECT_THROW(crypto::Base64Decode(bad), crypto::Base64Error) << bad;
}

TEST(SecureRandom, GivesFreshBytes) {
    crypto::Bytes a = crypto::RandomBytes(32), b = crypto::RandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two honest draws of 32 bytes match with a chance of 1 in 2^256, so equality means the
    // generator repeats itself.
    EXPECT_NE(a, b);
    EXPECT_TRUE(crypto::RandomBytes(0).empty());
}

}  // namespace
