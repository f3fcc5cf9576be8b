#pragma once
// The base of every saved data asset.

#include "platform/engine/Assets.h"

namespace Norra::Toolbox {

class SavedObjectBase : public engine::DataAsset {
public:
    // Loads the file, or writes the defaults when there is none (or none that can be read).
    virtual void Init() = 0;
    // Rewrites the file with the live record.
    virtual void SaveManual() = 0;
    // Deletes the file and drops the live record until the next Init.
    virtual void Reset() = 0;
    // Init has run (and Reset has not since): the record is there to read.
    virtual bool IsLive() const = 0;
};

}  // namespace Norra::Toolbox
