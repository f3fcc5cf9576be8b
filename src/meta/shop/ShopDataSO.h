#pragma once
// The shop's items in a saved file, and the skin pictures (part of the asset, not saved).

#include <string>
#include <vector>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"
#include "platform/render/Texture.h"

namespace meta {

struct ShopItemData {
    int ItemInx = 0;  // the item's position in the array and among the shop's views
    int Price = 0;
    bool IsUnlocked = false;
    bool IsSelected = false;  // worn; exactly one item has it
    bool IsRewarded = false;  // unlocked by a rewarded ad instead of stars
    CHROMA_RECORD(ShopItemData, ItemInx, Price, IsUnlocked, IsSelected, IsRewarded)
};

struct ShopItem {
    std::vector<ShopItemData> ShopItemArray;
    CHROMA_RECORD(ShopItem, ShopItemArray)
};

class ShopDataSO : public Norra::Toolbox::SavedObjectBaseSO<ShopItem> {
public:
    // Pictures indexed by ItemInx.
    std::vector<render::SpritePtr> Skins;

    std::vector<ShopItemData>& ShopItemArray() { return SavedData().ShopItemArray; }
    void SaveData() { SaveManual(); }

    // Makes the record fit `viewCount` views: an item for every view with ItemInx equal to its
    // position (missing ones from the default data), no negative price, exactly one worn item
    // among the shown ones (the one worn if it is alone, else the first owned, else item 0), and
    // every owned item still owned. Items beyond the views are kept. Returns what was repaired,
    // empty when the record was sound; the caller saves.
    std::vector<std::string> Repair(int viewCount);
};

}  // namespace meta
