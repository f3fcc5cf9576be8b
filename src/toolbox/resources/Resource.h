#pragma once
// Resource types of the inventory (soft currencies, items) and the database that maps ids to
// them. Both are data assets made once with their editor data; amounts live in Inventory.
//
//   auto* gold = engine::Assets::Create<Resource>("Gold", [&](Resource& r) {
//       r.id = 1; r.defaultAmount = 100; r.amountChangedResourceId = onAmountChanged;
//   });
//   db->registeringResources = {gold, gems};
//   db->RegisterResources();

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/render/Texture.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/saving/SerializableDictionary.h"

namespace Norra::Toolbox {

class Resource : public engine::DataAsset {
public:
    int id = 0;
    render::SpritePtr sprite;
    // The amount a new player starts with.
    int defaultAmount = 0;
    // Raised with `id` after every change of the amount. Non-owning, like every channel field.
    IntGameEvent* amountChangedResourceId = nullptr;
    GameEvent* onAmountIncreased = nullptr;  // optional
    GameEvent* onAmountReduced = nullptr;    // optional

    // Raises `amountChangedResourceId` with `id`; without that channel it logs a warning instead.
    void OnResourceAmountChanged();
    // Raise their channel when one is assigned.
    void OnResourceAmountIncreased();
    void OnResourceAmountReduced();
};

class ResourceDB : public engine::DataAsset {
public:
    // Designer's list, emptied by RegisterResources.
    std::vector<Resource*> registeringResources;
    SerializableDictionary<int, Resource*> resources;

    // Adds each listed resource under its id unless the id is there already (the first one
    // wins; a later one logs a warning), then empties the list. A design-time step.
    void RegisterResources();
};

}  // namespace Norra::Toolbox
