/*
 * Encrypts a file into a self-checking container and turns it back into the clear file. Both
 * directions stream chunks through one cipher and one SHA-256 digest, and write to an
 * AtomicOutputFile that replaces the target only on Commit. The vector and salt lead the file in
 * the clear because decryption needs them before it can derive the key. DecryptFile pulls the
 * clear bytes through DecryptingReader in exactly the order EncryptFile wrote them: header,
 * content, digest.
 */
#include "persistence/Encryption.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "persistence/FileStreams.h"
#include "persistence/Settings.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/SecureRandom.h"

namespace Norra::Toolbox {

// The header's integers are copied in the machine's own byte order, which must therefore match the
// file's.
static_assert(std::endian::native == std::endian::little, "the file layout is little-endian");

namespace {

constexpr int kKeyIterations = 1000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kVectorBytes = 16;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHeaderBytes = 16;

using Header = std::array<std::uint8_t, kHeaderBytes>;

crypto::CipherStream CreateRijndael(std::string_view password, crypto::ByteView salt, crypto::ByteView iv,
                                    crypto::Direction direction) {
    // The salt comes from the file itself, so one password gives a different key for each salt.
    // The iteration count is not stored in the file, so changing it makes existing files
    // unreadable.
    crypto::Bytes key = crypto::Pbkdf2HmacSha1(crypto::AsBytes(password), salt, kKeyIterations, kKeyBytes);
    return crypto::CipherStream::AesCbc(direction, key, iv);
}

crypto::Bytes GenerateRandomBytes(size_t count) { return crypto::RandomBytes(count); }

// Views of different lengths compare unequal too.
bool CheckByteArrays(crypto::ByteView b1, crypto::ByteView b2) { return std::ranges::equal(b1, b2); }

Header MakeHeader(std::int64_t length, std::uint64_t tag) {
    Header header{};
    std::memcpy(header.data(), &length, 8);
    std::memcpy(header.data() + 8, &tag, 8);
    return header;
}

[[noreturn]] void FileDestroyed() { throw CryptoHelpException("File destroyed"); }

// The clear bytes of an encrypted file, decrypted as they are asked for. The cipher's last block
// is checked only when a read needs it, so bytes an older writer left beyond the end are ignored.
class DecryptingReader {
public:
    // Holds `in` by reference, so the file must outlive the reader and must already stand just
    // after the vector and salt.
    DecryptingReader(InputFile& in, crypto::CipherStream cipher) : in_(in), cipher_(std::move(cipher)) {}

    // Fills `out` as far as the clear stream goes; fewer bytes only at its end.
    size_t Read(std::span<std::uint8_t> out) {
        size_t done = 0;
        while (done < out.size()) {
            // Refill discards the buffer, so it is called only once every byte in it has been
            // handed out.
            if (pos_ == clear_.size() && !Refill()) break;
            size_t n = std::min(out.size() - done, clear_.size() - pos_);
            std::memcpy(out.data() + done, clear_.data() + pos_, n);
            pos_ += n;
            done += n;
        }
        return done;
    }

private:
    bool Refill() {
        clear_.clear();
        pos_ = 0;
        // One Update may yield no clear bytes, as when less than a full cipher block has come in,
        // so this goes on until there is output or the input has ended.
        while (clear_.empty() && !finished_) {
            size_t n = in_.Read(cipherChunk_);
            crypto::ByteView produced;
            try {
                // InputFile::Read returns 0 for this non-empty buffer only at the end of the file.
                // That is when Final runs, and finished_ then keeps it from running a second time.
                produced = n > 0 ? cipher_.Update({cipherChunk_.data(), n}) : cipher_.Final();
            } catch (const crypto::CryptoError&) {
                FileDestroyed();
            }
            finished_ = n == 0;
            clear_.assign(produced.begin(), produced.end());
        }
        return !clear_.empty();
    }

    InputFile& in_;
    crypto::CipherStream cipher_;
    crypto::Bytes cipherChunk_ = crypto::Bytes(Encryption::BufferSize);
    crypto::Bytes clear_;
    size_t pos_ = 0;
    bool finished_ = false;
};

}  // namespace

std::uint64_t Encryption::FcTag() { return RequiredUnsignedSetting("/storedAsset/fcTag"); }

void Encryption::EncryptFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                             std::string_view password) {
    InputFile in(inFile);
    // The length goes into the header before any content is read, so it is fixed here: bytes
    // appended to the input later are left out, and a file that shrinks makes the loop throw.
    std::uint64_t length = in.Size();
    std::uint64_t tag = FcTag();
    AtomicOutputFile out(outFile);
    crypto::Bytes iv = GenerateRandomBytes(kVectorBytes);
    crypto::Bytes salt = GenerateRandomBytes(kSaltBytes);
    // Written past the cipher, in the order in which DecryptFile reads them back.
    out.Write(iv);
    out.Write(salt);
    crypto::CipherStream cipher = CreateRijndael(password, salt, iv, crypto::Direction::Encrypt);
    out.Write(cipher.Update(MakeHeader(static_cast<std::int64_t>(length), tag)));

    crypto::Sha256 digest;
    crypto::Bytes chunk(BufferSize);
    std::uint64_t copied = 0;
    while (copied < length) {
        size_t n = in.Read({chunk.data(), static_cast<size_t>(std::min<std::uint64_t>(BufferSize, length - copied))});
        if (n == 0) throw std::runtime_error(inFile.string() + " got shorter while it was encrypted");
        crypto::ByteView piece{chunk.data(), n};
        digest.Update(piece);
        out.Write(cipher.Update(piece));
        copied += n;
    }
    // The digest covers the content only, not the header, and is itself encrypted. Final then adds
    // the padding block, without which the last block could not be decrypted.
    out.Write(cipher.Update(digest.Final()));
    out.Write(cipher.Final());
    out.Commit();
}

void Encryption::DecryptFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                             std::string_view password) {
    InputFile in(inFile);
    std::array<std::uint8_t, kVectorBytes> iv{};
    std::array<std::uint8_t, kSaltBytes> salt{};
    if (in.Read(iv) < iv.size() || in.Read(salt) < salt.size()) FileDestroyed();
    DecryptingReader reader(in, CreateRijndael(password, salt, iv, crypto::Direction::Decrypt));

    Header header{};
    if (reader.Read(header) < header.size()) FileDestroyed();
    std::int64_t length = 0;
    std::uint64_t tag = 0;
    std::memcpy(&length, header.data(), 8);
    std::memcpy(&tag, header.data() + 8, 8);
    // Under a wrong password the header decrypts to noise, so the tag will almost surely differ
    // and the attempt ends before an output file is created.
    if (tag != FcTag() || length < 0) FileDestroyed();

    AtomicOutputFile out(outFile);
    crypto::Sha256 digest;
    crypto::Bytes chunk(BufferSize);
    auto total = static_cast<std::uint64_t>(length);
    std::uint64_t written = 0;
    // A total of 300000 gives 2 full chunks and a remainder of 37856, so 3 rounds ask for 131072,
    // 131072 and 37856 bytes. An exact multiple has no short round, and a total of 0 skips the
    // loop and leaves the digest of empty content.
    for (std::uint64_t chunks = total / BufferSize + (total % BufferSize > 0 ? 1 : 0); chunks > 0; --chunks) {
        // The last round must not ask for more than the remainder, or it would swallow bytes of
        // the digest that follows the content.
        size_t want = chunks == 1 && total % BufferSize > 0 ? total % BufferSize : BufferSize;
        size_t n = reader.Read({chunk.data(), want});
        crypto::ByteView piece{chunk.data(), n};
        out.Write(piece);
        digest.Update(piece);
        written += n;
        if (n < want) break;  // the clear stream has ended
    }
    crypto::Sha256Digest stored{};
    // The content has already gone to the temporary file by now; throwing here destroys `out`
    // uncommitted, so the target keeps its old content.
    if (reader.Read(stored) < stored.size() || !CheckByteArrays(stored, digest.Final())) FileDestroyed();
    if (written != total) throw CryptoHelpException("File size mismatch");
    out.Commit();
}

}  // namespace Norra::Toolbox
