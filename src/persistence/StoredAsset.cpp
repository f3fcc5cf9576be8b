/*
 * Binds an asset to two paths in the data folder and passes its Read and Write hooks to
 * StoredFile. Until OnEnable has run both paths are empty, and loading, saving or removing does
 * nothing.
 */
#include "persistence/StoredAsset.h"

#include "persistence/StoredFile.h"
#include "persistence/TextEncryption.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace Norra::Toolbox {

std::string StoredAsset::Password() { return StoredFile::Password(); }

void StoredAsset::OnEnable() {
    Init(Name());
    Load();
}

void StoredAsset::Init(std::string_view s) {
    // The name depends only on the asset's name and the pass phrase; changing either one leaves an
    // existing file behind.
    std::string n = TextEncryption::Encrypt(s, Password());
    const auto& folder = engine::Application::PersistentDataPath();
    _filePath = (folder / n).string();
    _tempFilePath = (folder / ("temp" + n)).string();
}

void StoredAsset::Load() {
    StoredFile::Load(_filePath, _tempFilePath, Name(), [this](BinaryReader& reader) { Read(reader); });
}

void StoredAsset::Save() {
    StoredFile::Save(_filePath, _tempFilePath, [this](BinaryWriter& writer) { Write(writer); });
}

void StoredAsset::Reset() { engine::Log::Info("Resetting stored file values: " + Name()); }

void StoredAsset::RemoveStoredFile() { StoredFile::Remove(_filePath); }

}  // namespace Norra::Toolbox
