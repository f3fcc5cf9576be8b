#pragma once
// Amount changes that also describe themselves for analytics: before adding (or removing) it
// fills the resource-event record of that resource and direction ("Source" when gaining, "Sink"
// when spending) with the amount, the source type and the item id, then changes the amount
// through InventoryService. The analytics event that reads the record is raised by its own
// listeners (for instance on the resource's increased channel).
//
//   GameResourceManager::Instance()->AddResource(kGold, 50, "InGamePacks", "DailyChest");
//
// A change with no matching record logs "[Resource Manager] Resource Event Data Handler Not
// Found !" and still happens. Errors of the change itself are those of InventoryService; the
// record is written only when the change can be made.

#include <string>
#include <vector>

#include "toolbox/events/Singleton.h"
#include "toolbox/resources/ResourceEventDataHandler.h"

namespace Norra::Toolbox {

class GameResourceManager : public Singleton<GameResourceManager> {
public:
    // One holder per resource and direction; non-owning.
    std::vector<ResourceEventDataHandler*> resourceEventDataHandlers;

    void AddResource(int resourceId, int amount, const std::string& sourceType, const std::string& itemId);
    void RemoveResource(int resourceId, int amount, const std::string& sourceType, const std::string& itemId);

private:
    void Fill(int resourceId, const char* flow, int amount, const std::string& sourceType, const std::string& itemId);
};

}  // namespace Norra::Toolbox
