/*
 * Moves data between an encrypted file and a clear-text temporary one that exists only during a
 * load or save. Load decrypts into the temporary file and reads from there; Save writes there and
 * then encrypts over the stored file.
 */
#include "persistence/StoredFile.h"

#include <filesystem>

#include "persistence/CryptoHelpException.h"
#include "persistence/Encryption.h"
#include "persistence/Settings.h"
#include "platform/crypto/Bytes.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace Norra::Toolbox::StoredFile {

namespace {
// Removes the clear-text temporary file when the load or save ends, however it ends.
class TempFileGuard {
public:
    explicit TempFileGuard(const std::string& path) : path_(path) {}
    ~TempFileGuard() { Remove(path_); }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

private:
    // Only a reference, so the caller's string must outlive the guard.
    const std::string& path_;
};

// Decryption failures say the file is damaged; I/O failures reach the caller.
bool IsDamage(const std::exception& e) {
    return dynamic_cast<const CryptoHelpException*>(&e) || dynamic_cast<const crypto::CryptoError*>(&e);
}

bool Decrypted(const std::string& filePath, const std::string& tempFilePath, std::string_view assetName) {
    try {
        Encryption::DecryptFile(filePath, tempFilePath, Password());
        return true;
    } catch (const std::exception& e) {
        // Other errors, such as a missing pass phrase setting, are rethrown before the move below,
        // so the stored file stays in place.
        if (!IsDamage(e)) throw;
        engine::Log::WarningFormat("An error occured while decrypting the saved file for: " + std::string(assetName) +
                                       ". File is deleted." + "\nError: {0}",
                                   e.what());
    }
    // Moved away so that the next Save does not overwrite it.
    if (auto kept = engine::Files::MoveAside(filePath, "damaged"))
        engine::Log::Info("[StoredAsset] The damaged file is kept as " + kept->string());
    return false;
}
}  // namespace

std::string Password() { return RequiredSetting("/storedAsset/password"); }

void Load(const std::string& filePath, const std::string& tempFilePath, std::string_view assetName,
          const ReadAction& read) {
    if (filePath.empty() || tempFilePath.empty() || !std::filesystem::exists(filePath)) return;
    // Set up before decrypting, so partial output is removed too, and before the reader, so that
    // the reader is destroyed first.
    TempFileGuard guard(tempFilePath);
    if (!Decrypted(filePath, tempFilePath, assetName)) return;
    BinaryReader reader(tempFilePath);
    if (read) read(reader);
}

void Save(const std::string& filePath, const std::string& tempFilePath, const WriteAction& write) {
    if (filePath.empty() || tempFilePath.empty()) return;
    // The inner block ends the writer before EncryptFile reads the temporary file, which must be
    // complete by then.
    TempFileGuard guard(tempFilePath);
    {
        BinaryWriter writer(tempFilePath);
        if (write) write(writer);
        writer.Close();
    }
    Encryption::EncryptFile(tempFilePath, filePath, Password());
}

void Remove(const std::string& filePath) {
    // The error code keeps a failed removal from throwing, which matters because the guard calls
    // this from its destructor.
    std::error_code ec;
    if (!filePath.empty()) std::filesystem::remove(filePath, ec);
}

}  // namespace Norra::Toolbox::StoredFile
