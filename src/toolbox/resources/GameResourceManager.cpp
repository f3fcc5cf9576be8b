/*
 * Writes the details of a resource change into a matching event record, then makes the change
 * through InventoryService. Adding and removing follow the same steps and differ in the flow name,
 * "Source" or "Sink", that selects the record. The record is filled first because the channels are
 * raised inside the inventory call, and a listener there must find the new details.
 */
#include "toolbox/resources/GameResourceManager.h"

#include <stdexcept>

#include "platform/engine/Log.h"
#include "toolbox/resources/InventoryService.h"

namespace Norra::Toolbox {

namespace {
InventoryService& Amounts() {
    InventoryService* service = InventoryService::Instance();
    if (!service) throw std::logic_error("[Resource Manager] There is no InventoryService");
    return *service;
}
}  // namespace

void GameResourceManager::Fill(int resourceId, const char* flow, int amount, const std::string& sourceType,
                               const std::string& itemId) {
    for (ResourceEventDataHandler* handler : resourceEventDataHandlers) {
        if (!handler) continue;
        ResourceEventData& record = handler->resourceEventData;
        // Both resource and direction must match; the first such handler is filled and later ones
        // are left alone.
        if (record.resourceId != resourceId || record.resourceFlowType != flow) continue;
        record.amount = static_cast<float>(amount);
        record.itemType = sourceType;
        record.itemId = itemId;
        return;
    }
    engine::Log::Warning("[Resource Manager] Resource Event Data Handler Not Found !");
}

void GameResourceManager::AddResource(int resourceId, int amount, const std::string& sourceType,
                                      const std::string& itemId) {
    // Fetched before the record is touched, so a missing service throws with the record unchanged.
    InventoryService& inventory = Amounts();
    inventory.GetResourceType(resourceId);  // an unknown id changes nothing, the record included
    Fill(resourceId, "Source", amount, sourceType, itemId);
    inventory.AddResource(resourceId, amount);
}

void GameResourceManager::RemoveResource(int resourceId, int amount, const std::string& sourceType,
                                         const std::string& itemId) {
    InventoryService& inventory = Amounts();
    // Called only for its exception: an unknown id stops here, before Fill.
    inventory.GetResourceType(resourceId);
    Fill(resourceId, "Sink", amount, sourceType, itemId);
    inventory.RemoveResource(resourceId, amount);
}

}  // namespace Norra::Toolbox
