#include "platform/crypto/Cipher.h"

#include <openssl/evp.h>

#include "platform/crypto/Errors.h"

namespace crypto {

struct CipherStream::Context {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~Context() { EVP_CIPHER_CTX_free(ctx); }

    Context(const EVP_CIPHER* cipher, Direction direction, ByteView key, ByteView iv) {
        if (!ctx) detail::ThrowOpenSslError("cannot create a cipher");
        int encrypt = direction == Direction::Encrypt ? 1 : 0;
        if (EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), encrypt) != 1)
            detail::ThrowOpenSslError("cannot set up the cipher");
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

namespace {
constexpr size_t kMaxBlock = 16;
}  // namespace

CipherStream::CipherStream(std::unique_ptr<Context> context) : context_(std::move(context)) {}
CipherStream::CipherStream(CipherStream&&) noexcept = default;
CipherStream& CipherStream::operator=(CipherStream&&) noexcept = default;
CipherStream::~CipherStream() = default;

CipherStream CipherStream::AesCbc(Direction direction, ByteView key, ByteView iv) {
    if (key.size() != 16 && key.size() != 32) throw CryptoError("AES needs a 16- or 32-byte key");
    if (iv.size() != 16) throw CryptoError("AES-CBC needs a 16-byte initialisation vector");
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    return CipherStream(std::make_unique<Context>(cipher, direction, key, iv));
}

CipherStream CipherStream::TripleDesEcb(Direction direction, ByteView key) {
    if (key.size() != 16) throw CryptoError("two-key Triple DES needs a 16-byte key");
    return CipherStream(std::make_unique<Context>(EVP_des_ede_ecb(), direction, key, ByteView{}));
}

ByteView CipherStream::Update(ByteView input) {
    buffer_.resize(input.size() + kMaxBlock);
    int n = 0;
    if (EVP_CipherUpdate(context_->ctx, buffer_.data(), &n, input.data(), static_cast<int>(input.size())) != 1)
        detail::ThrowOpenSslError("cipher update failed");
    return {buffer_.data(), static_cast<size_t>(n)};
}

ByteView CipherStream::Final() {
    buffer_.resize(kMaxBlock);
    int n = 0;
    if (EVP_CipherFinal_ex(context_->ctx, buffer_.data(), &n) != 1)
        detail::ThrowOpenSslError("the cipher text is not whole blocks or its padding is invalid");
    return {buffer_.data(), static_cast<size_t>(n)};
}

namespace {
Bytes Run(CipherStream stream, ByteView input) {
    ByteView body = stream.Update(input);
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
