#pragma once
// Global access to the resource types (ResourceService) and to the player's amounts
// (InventoryService), one of each per scene set-up (both are singletons, reached through
// Instance()). Every change saves the inventory at once and then raises the resource's channels:
// `amountChangedResourceId` with the id, and `onAmountIncreased` or `onAmountReduced`.
//
// Errors: an id the inventory or the database does not have throws std::out_of_range, and an
// amount that would leave the 32-bit range throws std::overflow_error; in both cases nothing is
// changed, saved or raised. Main thread only; listeners of the channels may change amounts again.

#include <vector>

#include "toolbox/events/Singleton.h"
#include "toolbox/resources/Inventory.h"

namespace Norra::Toolbox {

class ResourceService : public Singleton<ResourceService> {
public:
    ResourceDB* resourceDB = nullptr;  // non-owning

    // Throws std::out_of_range for an id that is not in the database.
    Resource* GetResource(int resourceId) const;
    // All resource types in dictionary order.
    std::vector<Resource*> GetAllResources() const;
};

class InventoryService : public Singleton<InventoryService> {
public:
    Inventory* inventory = nullptr;  // non-owning

    SerializableDictionary<int, int>& GetResources() { return inventory->Resources(); }
    // Throws std::out_of_range for an id that is not in the inventory.
    int GetResourceAmount(int resourceId) const;
    // Stores and saves; raises nothing.
    void SetResourceAmount(int resourceId, int amount);
    // current + amount, saved; then the changed and increased channels of the resource type.
    void AddResource(int resourceId, int amount);
    // max(0, current - amount), saved; then the changed and reduced channels. Never below 0.
    void RemoveResource(int resourceId, int amount);
    // The resource type of an id that both the inventory and the database hold; throws
    // std::out_of_range otherwise.
    Resource* GetResourceType(int resourceId) const;

private:
    // `value` as an amount; throws std::overflow_error when it does not fit.
    static int Fitting(long long value, int resourceId);
};

}  // namespace Norra::Toolbox
