/*
 * Builds the star economy as a chain of named assets and puts the services that use it into a
 * scene. The channels come first, then the star that raises them, the database that registers the
 * star and the inventory that reads the database. Callers ask for the whole set again instead of
 * keeping it, and get the same objects by name.
 */
#include "app/kit/KitAssets.h"

#include <chrono>
#include <cstdio>

#include "app/gameplay/SavedAsset.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/render/Art.h"
#include "toolbox/resources/GameResourceManager.h"
#include "toolbox/resources/InventoryService.h"

namespace app {

using engine::Assets;
using namespace Norra::Toolbox;

KitAssets GetKitAssets() {
    KitAssets a{};
    a.onResourceAmountChanged = Assets::GetOrCreate<IntGameEvent>("onResourceAmountChanged");
    a.onStarResourceIncreased = Assets::GetOrCreate<GameEvent>("onStarResourceIncreased");
    // The set-up function captures the struct by reference and copies its channel pointers, so
    // both channels must be filled in before this call.
    a.star = Assets::GetOrCreate<Resource>("Star", [&](Resource& r) {
        r.id = kStarResourceId;
        r.sprite = render::Art::Star();
        r.amountChangedResourceId = a.onResourceAmountChanged;
        r.onAmountIncreased = a.onStarResourceIncreased;
    });
    a.resourceDB = Assets::GetOrCreate<ResourceDB>("ResourceDB", [&](ResourceDB& db) {
        db.registeringResources = {a.star};
        db.RegisterResources();
    });
    // Only configured here: its contents can be relied on once a save manager has initialised it.
    a.inventory = SavedAsset<Inventory>("Inventory", [&](Inventory& i) { i.resourceDB = a.resourceDB; });
    a.starSourceRecord = Assets::GetOrCreate<ResourceEventDataHandler>("StarSourceRecord", [](ResourceEventDataHandler& h) {
        h.resourceEventData.resourceFlowType = "Source";
        h.resourceEventData.currency = "star";
        h.resourceEventData.resourceId = kStarResourceId;
    });
    a.fakePlayersData = SavedAsset<FakePlayersData>("FakePlayersData");
    return a;
}

std::vector<SavedObjectBase*> KitSavedObjects() {
    const KitAssets a = GetKitAssets();
    return {a.inventory, a.fakePlayersData};
}

void AddKitServices(engine::Scene& scene) {
    const KitAssets a = GetKitAssets();
    engine::SceneObject* services = engine::SceneObject::CreateIn(scene, "KitServices");
    services->AddBehaviour<ResourceService>()->resourceDB = a.resourceDB;
    services->AddBehaviour<InventoryService>()->inventory = a.inventory;
    services->AddBehaviour<GameResourceManager>()->resourceEventDataHandlers = {a.starSourceRecord};
}

void AddCollectedStar() {
    GameResourceManager* manager = GameResourceManager::Instance();
    // Both services are needed, since the manager's gain ends up in the inventory; without either
    // one the star is dropped silently.
    if (!manager || !InventoryService::Instance()) return;
    manager->AddResource(kStarResourceId, 1, "Gameplay", "star");
}

std::string LocalDay() {
    // Flooring to whole days drops the time, so every moment of one local day gives the same text.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(engine::Clock::Current().LocalNow())};
    char text[16];
    // Zero padding keeps the text at ten characters for four-digit years: month 3 and day 7 become
    // "03" and "07".
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace app
