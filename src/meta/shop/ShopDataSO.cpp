/*
 * Makes the item list fit the number of views in the shop and returns a text for each kind of
 * finding. The order matters: padding comes first so that each index below shown exists,
 * selections past the views are cleared before the one selected item is settled, and ownership is
 * fixed last, for the item finally worn.
 */
#include "meta/shop/ShopDataSO.h"

#include <algorithm>

namespace meta {

std::vector<std::string> ShopDataSO::Repair(int viewCount) {
    std::vector<std::string> repaired;
    auto& items = ShopItemArray();
    const auto& defaults = defaultValues.data.ShopItemArray;
    // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge size.
    const size_t shown = static_cast<size_t>(std::max(viewCount, 0));
    auto defaultAt = [&](size_t i) {
        ShopItemData item = i < defaults.size() ? defaults[i] : ShopItemData{};
        // An added item must not bring a second selection with it.
        item.IsSelected = false;
        return item;
    };

    if (items.size() < shown) {
        repaired.push_back("added " + std::to_string(shown - items.size()) + " missing items");
        for (size_t i = items.size(); i < shown; ++i) items.push_back(defaultAt(i));
    } else if (items.size() > shown) {
        repaired.push_back("kept " + std::to_string(items.size() - shown) + " items beyond the shop's views");
    }

    int moved = 0, priced = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].ItemInx != static_cast<int>(i)) {
            items[i].ItemInx = static_cast<int>(i);
            ++moved;
        }
        if (items[i].Price < 0) {
            // The default price may itself be negative, so it is floored at 0.
            items[i].Price = std::max(defaultAt(i).Price, 0);
            ++priced;
        }
    }
    if (moved) repaired.push_back("renumbered " + std::to_string(moved) + " items");
    if (priced) repaired.push_back("reset " + std::to_string(priced) + " negative prices");

    int selected = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].IsSelected) {
            if (i < shown) {
                ++selected;
            } else {
                items[i].IsSelected = false;
                repaired.push_back("unselected item " + std::to_string(i) + " beyond the views");
            }
        }
    // Exactly one item in view ends up selected. With items 1 and 2 unlocked and both selected,
    // selected is 2 and pick becomes 1; with none unlocked pick stays 0, and the last loop then
    // marks that item owned.
    if (shown > 0 && selected != 1) {
        size_t pick = 0;
        for (size_t i = 0; i < shown; ++i)
            if (items[i].IsUnlocked) {
                pick = i;
                break;
            }
        for (size_t i = 0; i < shown; ++i) items[i].IsSelected = i == pick;
        repaired.push_back(std::to_string(selected) + " selected items, now item " + std::to_string(pick));
    }
    for (size_t i = 0; i < shown; ++i)
        if (items[i].IsSelected && !items[i].IsUnlocked) {
            items[i].IsUnlocked = true;  // a worn skin is owned
            repaired.push_back("worn item " + std::to_string(i) + " marked owned");
        }
    return repaired;
}

}  // namespace meta
