#pragma once
// The skin shop: builds the item views from the saved items, wears owned skins, buys locked ones
// with stars and unlocks rewarded ones after a rewarded ad ("new_skin"). Every unlock counts in
// the unlocked-skin total and takes the item's price through onBuyedItem.

#include <string>
#include <vector>

#include "platform/engine/NonOwning.h"
#include "state/SkinDataSO.h"
#include "state/CurrencyDataSO.h"
#include "meta/kit/OneTap.h"
#include "meta/shop/EmojiDataSO.h"
#include "meta/shop/ShopDataSO.h"
#include "meta/shop/ShopItemView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEvent.h"

namespace meta {

class ShopUIController : public engine::Behaviour {
public:
    static constexpr const char* kPricePrefix = "<sprite=0>";

    NonOwning<CurrencyDataSO*> currencyDataSO = nullptr;
    NonOwning<gameplay::SkinDataSO*> skinDataSO = nullptr;
    NonOwning<EmojiDataSO*> emojiDataSO = nullptr;
    NonOwning<ShopDataSO*> shopItemDataSO = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onClickedButton = nullptr;
    NonOwning<Norra::Toolbox::IntGameEvent*> onBuyedItem = nullptr;
    std::vector<engine::Ref<ShopItemView>> shopItemsViews;
    // After an item is unlocked (bought or earned by an ad), with its position.
    engine::Response<int> onItemUnlocked;

    // Repairs a damaged item record, then gives every view its item and look.
    void Start() override;
    // Answers onShopItemClicked.
    void OnItemBtnClicked(int index);
    void OnReturnMenuBtnClicked();

    int CurrentSelectedIndex() const { return _currentSelectedItem; }

private:
    void ChangeSelection(int index);
    void Unlock(int index);
    ShopItemData& Item(int index) { return shopItemDataSO->ShopItemArray()[static_cast<size_t>(index)]; }

    int _currentSelectedItem = -1;
    engine::Ref<ShopItemView> _currentSelectedItemView;
    int _clickedItem = -1;
    engine::Ref<ShopItemView> _clickedItemView;
    OneTap oneTap_;
};

}  // namespace meta
