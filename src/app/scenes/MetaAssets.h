#pragma once
// The data assets of the star balance, the skin shop, the prize wheel and the in-game panels:
// the saved records with their default data and the channels between them. Made on first use,
// found by name afterwards; the saved ones are initialised by the save manager of the first
// scene that wakes one (AddMetaSaveLoadManager), never here.

#include "state/CurrencyDataSO.h"
#include "platform/engine/Scene.h"
#include "meta/shop/EmojiDataSO.h"
#include "meta/shop/ShopDataSO.h"
#include "meta/wheel/SpinDataSO.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct MetaAssets {
    meta::CurrencyDataSO* currencyDataSO;
    meta::EmojiDataSO* emojiDataSO;
    meta::ShopDataSO* shopDataSO;
    meta::SpinDataSO* spinDataSO;
    Norra::Toolbox::GameEvent* onStarAmountChanged;
    Norra::Toolbox::IntGameEvent* onShopItemClicked;
    Norra::Toolbox::IntGameEvent* onBuyedItem;
    Norra::Toolbox::GameEvent* onStopGameplay;
    Norra::Toolbox::GameEvent* onContinueGameplay;
};

MetaAssets GetMetaAssets();
// Adds the save manager of these saved objects (and of the worn skin) to a scene; make it the
// scene's first object, so that it wakes before the behaviours that read them.
void AddMetaSaveLoadManager(engine::Scene& scene);

// The shop a new player starts with: twelve skins, the first worn, the others at rising prices
// or unlocked by a rewarded ad.
meta::ShopItem DefaultShopItems();

}  // namespace app
