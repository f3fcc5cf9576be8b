/*
 * Raises a resource's channels and moves listed resources into the id dictionary. A missing
 * amount-changed channel is logged, while the other two are optional and skipped silently.
 */
#include "toolbox/resources/Resource.h"

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

void Resource::OnResourceAmountChanged() {
    if (!amountChangedResourceId) {
        engine::Log::Warning("[Resource] " + Name() + " has no amount changed channel");
        return;
    }
    amountChangedResourceId->Invoke(id);
}

void Resource::OnResourceAmountIncreased() {
    if (onAmountIncreased) onAmountIncreased->Invoke();
}

void Resource::OnResourceAmountReduced() {
    if (onAmountReduced) onAmountReduced->Invoke();
}

void ResourceDB::RegisterResources() {
    for (Resource* resource : registeringResources) {
        if (!resource) continue;
        // Also catches two equal ids within the same list, as the earlier one is already stored by
        // then.
        if (resources.ContainsKey(resource->id)) {
            engine::Log::Warning(engine::Format("[ResourceDB] {0} has the id {1} of {2}; the first one stays",
                                                resource->Name(), resource->id, resources.At(resource->id)->Name()));
            continue;
        }
        resources[resource->id] = resource;
    }
    // Emptied so that a second call does not report the same resources as duplicates.
    registeringResources.clear();
}

}  // namespace Norra::Toolbox
