/*
 * Hands the object's paths to StoredFile; the derived class must set them before any call here.
 * Removal is given FilePath alone.
 */
#include "persistence/DeprecatedStoredAsset.h"

namespace Norra::Toolbox {

void DeprecatedStoredAsset::Load(const StoredFile::ReadAction& readAction) {
    StoredFile::Load(FilePath, TempFilePath, Name(), readAction);
}

void DeprecatedStoredAsset::Save(const StoredFile::WriteAction& writeAction) {
    StoredFile::Save(FilePath, TempFilePath, writeAction);
}

void DeprecatedStoredAsset::RemoveStoredFile() { StoredFile::Remove(FilePath); }

}  // namespace Norra::Toolbox
