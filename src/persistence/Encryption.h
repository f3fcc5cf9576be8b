#pragma once
// The file cipher of stored assets. An encrypted file is the random vector (16 bytes) and salt
// (16 bytes) in the clear, then AES-256-CBC with PKCS#7 padding of: the content length (signed
// 64-bit, little-endian), FcTag (unsigned 64-bit, little-endian), the content, and the SHA-256
// digest of the content (32 bytes). Content streams through in BufferSize chunks.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "persistence/CryptoHelpException.h"

namespace Norra::Toolbox {

class Encryption {
public:
    static constexpr size_t BufferSize = 131072;
    // The marker after the length (setting /storedAsset/fcTag).
    static std::uint64_t FcTag();

    // Replaces `outFile` atomically. I/O failures throw std::system_error.
    static void EncryptFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                            std::string_view password);
    // Throws CryptoHelpException "File destroyed" for a file that is short, damaged, under another
    // password or with a wrong digest, and "File size mismatch" when less content arrives than the
    // length says. `outFile` is replaced atomically and only when the whole content checked out.
    static void DecryptFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                            std::string_view password);
};

}  // namespace Norra::Toolbox
