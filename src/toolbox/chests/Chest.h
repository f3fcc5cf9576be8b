#pragma once
// Reward chests: a Chest lists possible rewards, each a resource with an amount range; Open()
// draws one amount per reward (uniform in [minAmount, maxAmount), minAmount when maxAmount <=
// minAmount) and adds it to the inventory through GameResourceManager, as the source
// "InGamePacks" with the chest's name as item id. ChestDB and ChestDataService give the chests'
// display data (closed and opened pictures) by id.
//
//   chest->rewards = {{kGold, 50, 101}, {kGems, 1, 4}};
//   chest->Open();                      // chest->CurrentRewards: what it gave
//
// Open checks the whole list first: two rewards of one resource (std::invalid_argument) or a
// resource the inventory does not hold (std::out_of_range) add nothing, and CurrentRewards is
// left empty. A chest without rewards gives nothing. Needs the GameResourceManager,
// InventoryService and ResourceService singletons. Main thread only.

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/render/Texture.h"
#include "toolbox/events/Singleton.h"
#include "toolbox/saving/SerializableDictionary.h"

namespace Norra::Toolbox {

struct ChestReward {
    int resourceId = 0;
    int minAmount = 0;
    int maxAmount = 0;  // exclusive
};

class Chest : public engine::DataAsset {
public:
    int id = 0;
    std::vector<ChestReward> rewards;
    // Resource id -> amount of the last opening.
    SerializableDictionary<int, int> CurrentRewards;

    int ID() const { return id; }
    void Open();
};

struct ChestData {
    render::SpritePtr closedSprite;
    render::SpritePtr openedSprite;
    Chest* chest = nullptr;  // non-owning
};

class ChestDB : public engine::DataAsset {
public:
    std::vector<ChestData> chestDataList;  // designer's list, emptied by RegisterChestDatabase
    SerializableDictionary<int, ChestData> chestDataDictionary;

    // Adds each listed entry under its chest's id unless present (the first wins), then empties
    // the list. A design-time step.
    void RegisterChestDatabase();
};

class ChestDataService : public Singleton<ChestDataService> {
public:
    ChestDB* chestDB = nullptr;  // non-owning

    // Throws std::out_of_range for an id the database does not have.
    const ChestData& GetChestData(int id) const;
    std::vector<ChestData> GetAllChestData() const;
};

}  // namespace Norra::Toolbox
