/*
 * Fills the shop's views from the saved items and answers clicks on them. A position means the
 * same item in the views and in the record, and Item() does not check it, so the repair in Start
 * has to come before any other use. A click wears an owned item, starts an ad for a rewarded one
 * or buys a locked one, and the record is saved once the change is made. The worn item is held
 * both as IsSelected in the record and in _currentSelectedItem; ChangeSelection moves the two
 * together.
 */
#include "meta/shop/ShopUIController.h"

#include "meta/seams/ServiceSeams.h"
#include "platform/engine/Log.h"
#include "rewards/gate/InternetController.h"
#include "toolbox/sceneloader/SceneLoader.h"
#include "toolbox/internet/InternetChecker.h"

namespace meta {

using engine::Log;
using State = ShopItemView::ButtonState;

namespace {
void CheckPings() {
    if (auto* checker = Norra::Toolbox::InternetChecker::Instance()) checker->CheckPings();
}

void Join(std::string& into, const std::string& part) {
    if (!into.empty()) into += "; ";
    into += part;
}
}  // namespace

void ShopUIController::Start() {
    CheckPings();
    const std::vector<std::string> repaired = shopItemDataSO->Repair(static_cast<int>(shopItemsViews.size()));
    if (!repaired.empty()) {
        std::string text;
        for (const auto& r : repaired) Join(text, r);
        Log::Warning("[ShopUIController] Repaired the shop record: " + text);
        shopItemDataSO->SaveData();
    }
    for (size_t i = 0; i < shopItemsViews.size(); ++i) {
        ShopItemView* view = shopItemsViews[i].Get();
        if (!view) continue;
        const ShopItemData& item = Item(static_cast<int>(i));
        view->Index = item.ItemInx;
        const auto& skins = shopItemDataSO->Skins;
        if (item.ItemInx >= 0 && static_cast<size_t>(item.ItemInx) < skins.size()) {
            if (view->LockedIcon) view->LockedIcon->SetSprite(skins[static_cast<size_t>(item.ItemInx)]);
            if (view->UnlockedIcon) view->UnlockedIcon->SetSprite(skins[static_cast<size_t>(item.ItemInx)]);
        }
        if (view->PriceText) view->PriceText->SetText(kPricePrefix + std::to_string(item.Price));
        if (item.IsSelected) {
            view->SetItemState(State::Selected);
            _currentSelectedItem = static_cast<int>(i);
            _currentSelectedItemView = view;
            // The shop record decides which skin is worn; the skin data is written only when it
            // disagrees.
            if (skinDataSO->SkinIndex() != item.ItemInx) skinDataSO->SetSkinIndex(item.ItemInx);
        } else {
            // IsUnlocked is tested first because Unlock leaves IsRewarded set: an item earned by
            // an ad carries both flags and must look owned.
            view->SetItemState(item.IsUnlocked ? State::Unlocked : item.IsRewarded ? State::Rewarded : State::Locked);
        }
    }
}

void ShopUIController::OnItemBtnClicked(int index) {
    if (index < 0 || static_cast<size_t>(index) >= shopItemsViews.size()) return;
    if (!oneTap_.Accept()) return;
    CheckPings();
    if (onClickedButton) onClickedButton->Invoke();
    _clickedItem = index;
    _clickedItemView = shopItemsViews[static_cast<size_t>(index)];
    ShopItemData& item = Item(index);

    if (item.IsUnlocked) {
        // The item is already worn, so there is nothing to change or save.
        if (index == _currentSelectedItem) return;
        ChangeSelection(index);
    } else if (item.IsRewarded) {
        // The reward may come after this method has returned, so the callback keeps the index,
        // looks the item up again and saves by itself. The branch returns early to skip the save
        // at the end.
        auto unlock = [this, index] {
            Unlock(index);
            shopItemDataSO->SaveData();
        };
        auto showAd = [unlock] { seams::ShowRewardedVideo("new_skin", unlock); };
        if (auto* gate = rewards::InternetController::Instance()) {
            gate->CheckConnectionByPlayerToken(showAd);
        } else {
            showAd();
        }
        return;
    } else {
        // Exactly the price is enough: 50 stars buy an item priced 50, 49 do not.
        if (currencyDataSO->StarAmount() < item.Price) {
            Log::Info("Don't Have Enough Money!");
            return;
        }
        Unlock(index);
    }
    shopItemDataSO->SaveData();
}

// Takes the mark off the old item before setting the new one, so that a single item stays
// selected. At -1 there is no old item to clear. The caller saves.
void ShopUIController::ChangeSelection(int index) {
    if (_currentSelectedItem >= 0) {
        Item(_currentSelectedItem).IsSelected = false;
        if (_currentSelectedItemView) _currentSelectedItemView->SetItemState(State::Unlocked);
    }
    ShopItemData& item = Item(index);
    item.IsSelected = true;
    _currentSelectedItem = index;
    _currentSelectedItemView = shopItemsViews[static_cast<size_t>(index)];
    if (_currentSelectedItemView) _currentSelectedItemView->SetItemState(State::Selected);
    skinDataSO->SetSkinIndex(item.ItemInx);
}

// Makes the item owned without wearing it; that takes another click. The flag is set before the
// events go out, so their listeners already find the item unlocked. Saving is left to the caller.
void ShopUIController::Unlock(int index) {
    ShopItemData& item = Item(index);
    if (item.IsUnlocked) return;  // a late second reward for the same item
    item.IsUnlocked = true;
    if (auto* view = shopItemsViews[static_cast<size_t>(index)].Get()) view->SetItemState(State::Unlocked);
    emojiDataSO->SetUnlockedEmojiAmount(emojiDataSO->UnlockedEmojiAmount() + 1);
    // The price goes out as a change in stars: an item priced 50 raises -50.
    if (onBuyedItem) onBuyedItem->Invoke(-item.Price);
    Log::Info("Buyed Item!");
    onItemUnlocked.Invoke(index);
}

void ShopUIController::OnReturnMenuBtnClicked() {
    if (onClickedButton) onClickedButton->Invoke();
    if (auto* loader = startup::SceneLoader::Instance()) loader->LoadMainMenu(true);
}

}  // namespace meta
