/*
 * Encrypts and decrypts with nettle's AES-CBC and two-key Triple DES. The factories check key and
 * vector sizes and build a Context, which holds the key schedule, the chaining vector and the
 * input still waiting. Update runs the whole blocks it may release and Final deals with the
 * padding; both write to the stream's one buffer, so the next call overwrites a returned view. A
 * CBC stream serves one message, since Final does not restore the vector. The one-shot functions
 * at the end run a temporary stream over the whole input.
 */
#include "platform/crypto/Cipher.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cstring>

namespace crypto {

namespace {
constexpr size_t kMaxBlock = 16;
}  // namespace

// Whole blocks go through the cipher as they come; PKCS#7 padding is added (or checked and taken
// off) at the end. When decrypting, the last whole block is held back until Final.
struct CipherStream::Context {
    enum class Kind { Aes128Cbc, Aes256Cbc, TripleDesEcb } kind;
    Direction direction;
    size_t block;
    // `kind` tells which member is in use; the constructor sets up that one alone and Blocks reads
    // the same one.
    union {
        aes128_ctx aes128;
        aes256_ctx aes256;
        des3_ctx des3;
    } key{};
    // The CBC chaining block. nettle leaves the last cipher block here after each run, which is
    // what links one Blocks call to the next. ECB does not use it.
    std::uint8_t iv[kMaxBlock] = {};
    // Input that has not been through the cipher. After Update it holds less than a block when
    // encrypting, and at most one whole block when decrypting.
    Bytes pending;

    // Reads the key and vector without checking their sizes, so callers must have done so, as the
    // two factories do.
    Context(Kind k, Direction d, ByteView keyBytes, ByteView ivBytes)
        : kind(k), direction(d), block(k == Kind::TripleDesEcb ? DES3_BLOCK_SIZE : AES_BLOCK_SIZE) {
        // AES needs a different key schedule for each direction, so a context cannot change
        // direction later. Triple DES uses one schedule for both.
        const bool encrypt = d == Direction::Encrypt;
        switch (kind) {
            case Kind::Aes128Cbc:
                encrypt ? aes128_set_encrypt_key(&key.aes128, keyBytes.data()) : aes128_set_decrypt_key(&key.aes128, keyBytes.data());
                break;
            case Kind::Aes256Cbc:
                encrypt ? aes256_set_encrypt_key(&key.aes256, keyBytes.data()) : aes256_set_decrypt_key(&key.aes256, keyBytes.data());
                break;
            case Kind::TripleDesEcb: {
                std::uint8_t k1k2k1[DES3_KEY_SIZE];
                std::memcpy(k1k2k1, keyBytes.data(), 16);
                std::memcpy(k1k2k1 + 16, keyBytes.data(), 8);
                des3_set_key(&key.des3, k1k2k1);  // weak keys are taken, as before
                break;
            }
        }
        // Triple DES passes an empty vector, which leaves `iv` at zero.
        std::copy(ivBytes.begin(), ivBytes.end(), iv);
    }

    // Runs whole blocks of `data` (a multiple of the block size) through the cipher into `out`.
    void Blocks(const std::uint8_t* data, size_t length, std::uint8_t* out) {
        const bool encrypt = direction == Direction::Encrypt;
        switch (kind) {
            case Kind::Aes128Cbc:
                // nettle's CBC takes the block cipher as a function over an untyped context, hence
                // the cast. The function must match the schedule set up in the constructor, in
                // both key size and direction.
                encrypt ? cbc_encrypt(&key.aes128, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), block, iv, length, out, data)
                        : cbc_decrypt(&key.aes128, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), block, iv, length, out, data);
                break;
            case Kind::Aes256Cbc:
                encrypt ? cbc_encrypt(&key.aes256, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), block, iv, length, out, data)
                        : cbc_decrypt(&key.aes256, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), block, iv, length, out, data);
                break;
            case Kind::TripleDesEcb:
                encrypt ? des3_encrypt(&key.des3, length, out, data) : des3_decrypt(&key.des3, length, out, data);
                break;
        }
    }
};

CipherStream::CipherStream(std::unique_ptr<Context> context) : context_(std::move(context)) {}
// A moved-from stream has no context: it may only be destroyed or assigned to, as Update and Final
// use the context without a check.
CipherStream::CipherStream(CipherStream&&) noexcept = default;
CipherStream& CipherStream::operator=(CipherStream&&) noexcept = default;
CipherStream::~CipherStream() = default;

CipherStream CipherStream::AesCbc(Direction direction, ByteView key, ByteView iv) {
    if (key.size() != 16 && key.size() != 32) throw CryptoError("AES needs a 16- or 32-byte key");
    if (iv.size() != 16) throw CryptoError("AES-CBC needs a 16-byte initialisation vector");
    const auto kind = key.size() == 16 ? Context::Kind::Aes128Cbc : Context::Kind::Aes256Cbc;
    return CipherStream(std::make_unique<Context>(kind, direction, key, iv));
}

CipherStream CipherStream::TripleDesEcb(Direction direction, ByteView key) {
    if (key.size() != 16) throw CryptoError("two-key Triple DES needs a 16-byte key");
    return CipherStream(std::make_unique<Context>(Context::Kind::TripleDesEcb, direction, key, ByteView{}));
}

ByteView CipherStream::Update(ByteView input) {
    Context& c = *context_;
    c.pending.insert(c.pending.end(), input.begin(), input.end());
    size_t whole = c.pending.size() / c.block * c.block;
    // A decrypting stream cannot know whether a block that ends the input so far is the last one,
    // whose padding Final must take off. With 16-byte blocks, 32 waiting bytes release 16 and keep
    // 16; 40 release 32 and keep 8, because the bytes that follow show that the second block is
    // not the last.
    if (c.direction == Direction::Decrypt && whole == c.pending.size() && whole > 0) whole -= c.block;
    buffer_.resize(whole);
    c.Blocks(c.pending.data(), whole, buffer_.data());
    c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(whole));
    return {buffer_.data(), whole};
}

ByteView CipherStream::Final() {
    Context& c = *context_;
    buffer_.resize(c.block);
    if (c.direction == Direction::Encrypt) {
        // Update leaves less than a block, so the pad is between 1 and the block size. With
        // 16-byte blocks, 5 waiting bytes get eleven bytes of value 11, and none waiting gives a
        // whole block of value 16.
        const auto pad = static_cast<std::uint8_t>(c.block - c.pending.size());
        c.pending.resize(c.block, pad);
        c.Blocks(c.pending.data(), c.block, buffer_.data());
        c.pending.clear();
        return {buffer_.data(), c.block};
    }
    // Just one held-back block must remain. Empty cipher text fails here as well as a broken last
    // block, since padded text is never shorter than one block.
    if (c.pending.size() != c.block) throw CryptoError("the cipher text is not whole blocks or its padding is invalid");
    c.Blocks(c.pending.data(), c.block, buffer_.data());
    c.pending.clear();
    const size_t pad = buffer_.back();
    // The range test has to come first: the pad sets where the scan starts, and a value above the
    // block size would put that before the buffer.
    if (pad == 0 || pad > c.block ||
        !std::all_of(buffer_.end() - static_cast<std::ptrdiff_t>(pad), buffer_.end(), [pad](std::uint8_t b) { return b == pad; }))
        throw CryptoError("the cipher text is not whole blocks or its padding is invalid");
    return {buffer_.data(), c.block - pad};
}

namespace {
Bytes Run(CipherStream stream, ByteView input) {
    ByteView body = stream.Update(input);
    // Copied before Final is called, because Final reuses the buffer that `body` points into.
    Bytes out(body.begin(), body.end());
    ByteView last = stream.Final();
    out.insert(out.end(), last.begin(), last.end());
    return out;
}
}  // namespace

Bytes AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain) {
    return Run(CipherStream::AesCbc(Direction::Encrypt, key, iv), plain);
}
Bytes AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher) {
    return Run(CipherStream::AesCbc(Direction::Decrypt, key, iv), cipher);
}
Bytes TripleDesEcbEncrypt(ByteView key, ByteView plain) {
    return Run(CipherStream::TripleDesEcb(Direction::Encrypt, key), plain);
}
Bytes TripleDesEcbDecrypt(ByteView key, ByteView cipher) {
    return Run(CipherStream::TripleDesEcb(Direction::Decrypt, key), cipher);
}

}  // namespace crypto
