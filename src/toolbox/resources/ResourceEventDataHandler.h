#pragma once
// The last change of one resource in one direction: GameResourceManager writes it, the resource
// analytics objects read it when their channel is raised. Set up with `resourceFlowType`,
// `currency` and `resourceId`; the manager fills `amount`, `itemType` and `itemId`.

#include <cstdint>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/json/Record.h"

namespace Norra::Toolbox {

struct ResourceEventData {
    std::string resourceFlowType;  // "Source" (gained) or "Sink" (spent)
    std::string currency;
    float amount = 0;
    std::string itemType;
    std::string itemId;
    std::int32_t resourceId = 0;

    const std::string& ResourceFlowType() const { return resourceFlowType; }
    void SetResourceFlowType(std::string v) { resourceFlowType = std::move(v); }
    const std::string& Currency() const { return currency; }
    void SetCurrency(std::string v) { currency = std::move(v); }
    float Amount() const { return amount; }
    void SetAmount(float v) { amount = v; }
    const std::string& ItemType() const { return itemType; }
    void SetItemType(std::string v) { itemType = std::move(v); }
    const std::string& ItemId() const { return itemId; }
    void SetItemId(std::string v) { itemId = std::move(v); }
    std::int32_t ResourceId() const { return resourceId; }
    void SetResourceId(std::int32_t v) { resourceId = v; }

    CHROMA_RECORD(ResourceEventData, resourceFlowType, currency, amount, itemType, itemId, resourceId)
};

class ResourceEventDataHandler : public engine::DataAsset {
public:
    ResourceEventData resourceEventData;

    // A resource file holds the record as JSON.
    bool ReadResource(const std::string& text) override;
};

}  // namespace Norra::Toolbox
