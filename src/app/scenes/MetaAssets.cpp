/*
 * Gathers the assets of the star balance, shop and wheel, and the event channels between them, in
 * one struct. DefaultShopItems turns the offer table into the shop's default records, and
 * AddMetaSaveLoadManager hands the saved assets to a save manager in the given scene.
 */
#include "app/scenes/MetaAssets.h"

#include <string>

#include "app/gameplay/RunAssets.h"
#include "app/gameplay/SavedAsset.h"
#include "persistence/SaveLoadManager.h"
#include "platform/engine/Assets.h"

namespace app {

namespace {
// Price of each item in stars; 0 with a rewarded item.
struct Offer {
    int price;
    bool rewarded;
};
// A row's position becomes the item's index, so inserting or moving a row renumbers the items
// after it. The third row, {0, true}, becomes item 2, a rewarded one at price 0.
constexpr Offer kOffers[] = {{0, false},   {50, false},  {0, true},    {100, false}, {150, false}, {0, true},
                             {250, false}, {350, false}, {0, true},    {500, false}, {750, false}, {1000, false}};
}  // namespace

meta::ShopItem DefaultShopItems() {
    meta::ShopItem shop;
    int index = 0;
    for (const Offer& offer : kOffers) {
        meta::ShopItemData item;
        item.ItemInx = index;
        item.Price = offer.price;
        item.IsRewarded = offer.rewarded;
        // Item 0 alone starts unlocked and selected, so a new shop has exactly one worn skin.
        item.IsUnlocked = index == 0;
        item.IsSelected = index == 0;
        shop.ShopItemArray.push_back(item);
        ++index;
    }
    return shop;
}

MetaAssets GetMetaAssets() {
    using Norra::Toolbox::GameEvent;
    using Norra::Toolbox::IntGameEvent;
    MetaAssets a{};
    a.onStarAmountChanged = engine::Assets::GetOrCreate<GameEvent>("onStarAmountChanged");
    a.onShopItemClicked = engine::Assets::GetOrCreate<IntGameEvent>("onShopItemClicked");
    a.onBuyedItem = engine::Assets::GetOrCreate<IntGameEvent>("onBuyedItem");
    a.onStopGameplay = engine::Assets::GetOrCreate<GameEvent>("onStopGameplay");
    a.onContinueGameplay = engine::Assets::GetOrCreate<GameEvent>("onContinueGameplay");
    // The setup reads the channel from `a`, so onStarAmountChanged must be fetched before this
    // call.
    a.currencyDataSO = SavedAsset<meta::CurrencyDataSO>("CurrencyDataSO", [&](meta::CurrencyDataSO& c) {
        c.onStarAmountChanged = a.onStarAmountChanged;
    });
    a.emojiDataSO = SavedAsset<meta::EmojiDataSO>("EmojiDataSO");
    a.shopDataSO = SavedAsset<meta::ShopDataSO>(
        "ShopDataSO", [](meta::ShopDataSO& shop) { shop.defaultValues.data = DefaultShopItems(); });
    a.spinDataSO = SavedAsset<meta::SpinDataSO>("SpinDataSO");
    return a;
}

void AddMetaSaveLoadManager(engine::Scene& scene) {
    const MetaAssets meta = GetMetaAssets();
    auto* manager =
        engine::SceneObject::CreateIn(scene, "MetaSaveLoadManager")->AddBehaviour<Norra::Toolbox::SaveLoadManager>();
    // The worn skin belongs to the run's assets but is saved together with the shop.
    manager->savedObjects = {meta.currencyDataSO, meta.emojiDataSO, meta.shopDataSO, meta.spinDataSO,
                             GetRunAssets().skinDataSO};
}

}  // namespace app
