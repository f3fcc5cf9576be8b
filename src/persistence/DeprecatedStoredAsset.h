#pragma once
// The older stored asset: the derived class sets the paths and passes the read and write actions.

#include <string>

#include "persistence/StoredFile.h"
#include "platform/engine/Assets.h"

namespace Norra::Toolbox {

class DeprecatedStoredAsset : public engine::DataAsset {
public:
    static std::string Password() { return StoredFile::Password(); }

    // `readAction` may be empty.
    void Load(const StoredFile::ReadAction& readAction);
    // `writeAction` may be empty.
    void Save(const StoredFile::WriteAction& writeAction);
    void RemoveStoredFile();

protected:
    std::string FilePath;
    std::string TempFilePath;
};

}  // namespace Norra::Toolbox
