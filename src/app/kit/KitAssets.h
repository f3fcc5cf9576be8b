#pragma once
// The toolbox kit as the game uses it: the inventory with one resource, the stars collected in
// runs (each one also fills the resource analytics record of its gain), and the computer players
// of the menu's leaderboard. Made on first use, found by name afterwards; the saved ones are
// initialised by the first scene's save manager.

#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "toolbox/leaderboard/FakePlayersData.h"
#include "toolbox/resources/Inventory.h"
#include "toolbox/resources/ResourceEventDataHandler.h"

namespace app {

inline constexpr int kStarResourceId = 0;

struct KitAssets {
    Norra::Toolbox::Resource* star;
    Norra::Toolbox::ResourceDB* resourceDB;
    Norra::Toolbox::Inventory* inventory;
    Norra::Toolbox::IntGameEvent* onResourceAmountChanged;
    Norra::Toolbox::GameEvent* onStarResourceIncreased;  // the resource analytics event's channel
    Norra::Toolbox::ResourceEventDataHandler* starSourceRecord;
    Norra::Toolbox::FakePlayersData* fakePlayersData;
};

KitAssets GetKitAssets();
std::vector<Norra::Toolbox::SavedObjectBase*> KitSavedObjects();

// The inventory and resource services and the resource manager, for the scenes above.
void AddKitServices(engine::Scene& scene);
// One collected star through the resource manager (source "Gameplay", item "star"); nothing
// where the services are not there (a scene loaded alone).
void AddCollectedStar();

// The local calendar day, "YYYY-MM-DD".
std::string LocalDay();

}  // namespace app
