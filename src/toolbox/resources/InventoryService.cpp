/*
 * Looks up resource types and changes the player's amounts. Adding and removing run in a fixed
 * order: check the id, compute the new amount in 64 bits, store and save it, then raise the
 * channels. Whatever can throw in the lookup or range check does so before the store, and
 * listeners see the amount already updated.
 */
#include "toolbox/resources/InventoryService.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace Norra::Toolbox {

namespace {
[[noreturn]] void NoSuchId(const char* where, int resourceId) {
    throw std::out_of_range(std::string("[") + where + "] No resource with id " + std::to_string(resourceId));
}
}  // namespace

Resource* ResourceService::GetResource(int resourceId) const {
    Resource* found = nullptr;
    // A null entry is treated like a missing id, so the result is never null.
    if (!resourceDB || !resourceDB->resources.TryGetValue(resourceId, found) || !found)
        NoSuchId("ResourceService", resourceId);
    return found;
}

std::vector<Resource*> ResourceService::GetAllResources() const {
    std::vector<Resource*> all;
    if (resourceDB)
        for (const auto& [id, resource] : resourceDB->resources) all.push_back(resource);
    return all;
}

int InventoryService::GetResourceAmount(int resourceId) const {
    int amount = 0;
    if (!inventory->Resources().TryGetValue(resourceId, amount)) NoSuchId("InventoryService", resourceId);
    return amount;
}

void InventoryService::SetResourceAmount(int resourceId, int amount) {
    // Adds the id when the inventory lacks it; AddResource and RemoveResource check the id
    // beforehand.
    inventory->Resources()[resourceId] = amount;
    inventory->SaveManual();
}

Resource* InventoryService::GetResourceType(int resourceId) const {
    // The amount is dropped; the call is there to throw when the inventory lacks the id.
    GetResourceAmount(resourceId);
    ResourceService* types = ResourceService::Instance();
    if (!types) throw std::logic_error("[InventoryService] There is no ResourceService");
    return types->GetResource(resourceId);
}

int InventoryService::Fitting(long long value, int resourceId) {
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw std::overflow_error("[InventoryService] The amount of resource " + std::to_string(resourceId) +
                                  " would be " + std::to_string(value) + ", beyond the 32-bit range");
    return static_cast<int>(value);
}

void InventoryService::AddResource(int resourceId, int amount) {
    Resource* resource = GetResourceType(resourceId);
    // Fitting runs while the argument is evaluated, so an overflow throws before anything is
    // stored.
    SetResourceAmount(resourceId, Fitting(static_cast<long long>(GetResourceAmount(resourceId)) + amount, resourceId));
    resource->OnResourceAmountChanged();
    resource->OnResourceAmountIncreased();
}

void InventoryService::RemoveResource(int resourceId, int amount) {
    Resource* resource = GetResourceType(resourceId);
    // Removing 250 from 100 gives max(0, -150) = 0. The upper bound still needs Fitting, since a
    // negative amount raises the result.
    const long long left = std::max(0LL, static_cast<long long>(GetResourceAmount(resourceId)) - amount);
    SetResourceAmount(resourceId, Fitting(left, resourceId));
    resource->OnResourceAmountChanged();
    resource->OnResourceAmountReduced();
}

}  // namespace Norra::Toolbox
