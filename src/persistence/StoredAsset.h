#pragma once
// A data asset that keeps its fields in an encrypted binary file under a scrambled name in the
// data folder. Derived assets write and read their fields and call Save when they change.

#include <string>
#include <string_view>

#include "persistence/BinaryWriter.h"
#include "platform/engine/Assets.h"

namespace Norra::Toolbox {

class StoredAsset : public engine::DataAsset {
public:
    // The pass phrase of the file cipher and of the name scrambler.
    static std::string Password();

    // Binds to the file of the asset's name and loads it.
    void OnEnable() override;
    // Logs the reset; derived assets restore their defaults.
    virtual void Reset();
    void RemoveStoredFile();

protected:
    virtual void Write(BinaryWriter& writer) = 0;
    virtual void Read(BinaryReader& reader) = 0;
    void Save();

private:
    void Init(std::string_view s);
    void Load();

    std::string _filePath;
    std::string _tempFilePath;
};

}  // namespace Norra::Toolbox
