#pragma once
// Block ciphers with PKCS#7 padding: AES in CBC mode (128- or 256-bit keys) and two-key Triple
// DES in ECB mode, one-shot or streaming.

#include <memory>

#include "platform/crypto/Bytes.h"

namespace crypto {

enum class Direction { Encrypt, Decrypt };

// A cipher fed in pieces. Each call returns the output it produced, in a buffer of the stream
// that stays valid until the next call.
class CipherStream {
public:
    // A 16- or 32-byte key and a 16-byte vector.
    static CipherStream AesCbc(Direction direction, ByteView key, ByteView iv);
    // A 16-byte key (K1 K2, used as K1 K2 K1).
    static CipherStream TripleDesEcb(Direction direction, ByteView key);

    CipherStream(CipherStream&&) noexcept;
    CipherStream& operator=(CipherStream&&) noexcept;
    ~CipherStream();

    ByteView Update(ByteView input);
    // The last block. When decrypting, a length that is not whole blocks or a bad padding throws
    // CryptoError.
    ByteView Final();

private:
    struct Context;
    explicit CipherStream(std::unique_ptr<Context> context);
    std::unique_ptr<Context> context_;
    Bytes buffer_;
};

Bytes AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain);
Bytes AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher);
Bytes TripleDesEcbEncrypt(ByteView key, ByteView plain);
Bytes TripleDesEcbDecrypt(ByteView key, ByteView cipher);

}  // namespace crypto
