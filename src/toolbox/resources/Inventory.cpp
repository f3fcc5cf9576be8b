/*
 * Gives each database resource missing from the save its starting amount, then saves, even if
 * nothing was added.
 */
#include "toolbox/resources/Inventory.h"

namespace Norra::Toolbox {

void Inventory::Init() {
    SavedRecordSO::Init();
    if (resourceDB) {
        auto& amounts = Resources();
        for (const auto& [id, resource] : resourceDB->resources)
            if (!amounts.ContainsKey(id)) amounts[id] = resource ? resource->defaultAmount : 0;
    }
    SaveManual();
}

}  // namespace Norra::Toolbox
