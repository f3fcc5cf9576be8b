/*
 * Draws and pays out a chest's rewards, and looks up chest display data by id. Opening first draws
 * into a local map and pays only after the whole list has passed, while the lookups read the
 * dictionary that registration fills.
 */
#include "toolbox/chests/Chest.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Random.h"
#include "toolbox/resources/GameResourceManager.h"
#include "toolbox/resources/InventoryService.h"

namespace Norra::Toolbox {

void Chest::Open() {
    CurrentRewards.Clear();
    GameResourceManager* manager = GameResourceManager::Instance();
    InventoryService* inventory = InventoryService::Instance();
    // An empty list skips this check, so such a chest opens without either singleton.
    if (!rewards.empty() && (!manager || !inventory))
        throw std::logic_error("[Chest] " + Name() + " needs a GameResourceManager and an InventoryService");
    SerializableDictionary<int, int> drawn;
    for (const ChestReward& reward : rewards) {
        if (drawn.ContainsKey(reward.resourceId))
            throw std::invalid_argument("[Chest] " + Name() + " lists resource " + std::to_string(reward.resourceId) +
                                        " twice");
        inventory->GetResourceType(reward.resourceId);  // throws for an unknown id
        // The upper bound is exclusive: 1 and 4 give 1, 2 or 3.
        drawn[reward.resourceId] = engine::Random::Range(reward.minAmount, reward.maxAmount);
    }
    // Set before the first payment, so code run by AddResource already finds the full result.
    CurrentRewards = drawn;
    for (const auto& [resourceId, amount] : CurrentRewards)
        manager->AddResource(resourceId, amount, "InGamePacks", Name());
}

void ChestDB::RegisterChestDatabase() {
    // Entries without a chest are skipped, and the clear below drops them too.
    for (const ChestData& data : chestDataList)
        if (data.chest && !chestDataDictionary.ContainsKey(data.chest->id)) chestDataDictionary[data.chest->id] = data;
    chestDataList.clear();
}

const ChestData& ChestDataService::GetChestData(int id) const {
    if (!chestDB || !chestDB->chestDataDictionary.ContainsKey(id))
        throw std::out_of_range("[ChestDataService] No chest with id " + std::to_string(id));
    return chestDB->chestDataDictionary.At(id);
}

std::vector<ChestData> ChestDataService::GetAllChestData() const {
    std::vector<ChestData> all;
    // Without a database the result is empty, where GetChestData throws.
    if (chestDB)
        for (const auto& [id, data] : chestDB->chestDataDictionary) all.push_back(data);
    return all;
}

}  // namespace Norra::Toolbox
