#pragma once
// What StoredAsset and DeprecatedStoredAsset share: a binary clear-text file written through a
// temporary file and kept encrypted by Encryption under the stored-asset pass phrase.

#include <functional>
#include <string>
#include <string_view>

#include "persistence/BinaryWriter.h"

namespace Norra::Toolbox::StoredFile {

using ReadAction = std::function<void(BinaryReader&)>;
using WriteAction = std::function<void(BinaryWriter&)>;

// The pass phrase of the file cipher and of the name scrambler (setting /storedAsset/password).
std::string Password();

// Nothing happens when a path is empty or there is no stored file. A stored file that does not
// decrypt is kept aside as "<name>.damaged-<time>" with a warning, and `read` is not called.
// Errors of `read` reach the caller. The temporary file is gone afterwards in every case.
void Load(const std::string& filePath, const std::string& tempFilePath, std::string_view assetName,
          const ReadAction& read);
// Nothing happens when a path is empty. An error of `write` reaches the caller and leaves the
// stored file as it was.
void Save(const std::string& filePath, const std::string& tempFilePath, const WriteAction& write);
// Deletes the stored file when the path is set and the file exists.
void Remove(const std::string& filePath);

}  // namespace Norra::Toolbox::StoredFile
