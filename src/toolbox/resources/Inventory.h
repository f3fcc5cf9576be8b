#pragma once
// The player's amounts: a saved object mapping resource id to amount. Init adds every resource
// type of `resourceDB` that the save does not have yet, with its default amount, so types added
// in a later version reach existing players; stored amounts are never reset. Change amounts only
// through InventoryService (or GameResourceManager), which saves and raises the channels.

#include "toolbox/resources/Resource.h"
#include "toolbox/saving/SavedRecordSO.h"

namespace Norra::Toolbox {

struct InventoryData {
    SerializableDictionary<int, int> resources;  // resource id -> amount
    CHROMA_RECORD(InventoryData, resources)
};

class Inventory : public SavedRecordSO<InventoryData> {
public:
    ResourceDB* resourceDB = nullptr;  // non-owning

    void Init() override;
    // The live id -> amount dictionary.
    SerializableDictionary<int, int>& Resources() { return SavedData().resources; }
};

}  // namespace Norra::Toolbox
