/*
 * Builds the skin shop in code: title, balance, a scrolling grid with one card per stored item,
 * and a back button. The cards and the controllers meet through channels. Every card holds the
 * click channel, whose listener hands the item's index to the shop controller; the purchase
 * channel carries a star difference to a currency controller. An unlock reaches the confetti and
 * the toast through the shop's own event.
 */
#include <string>

#include "app/gameplay/Listen.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/BalanceCounter.h"
#include "app/scenes/Confetti.h"
#include "app/scenes/ConnectionGate.h"
#include "app/scenes/Motion.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "app/gameplay/RunAssets.h"
#include "meta/currency/CurrencyController.h"
#include "meta/shop/ShopUIController.h"
#include "platform/render/Art.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "toolbox/ui/FlowGridLayout.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using meta::ShopItemView;
using render::Art;
using render::Icon;
using render::Palette;

namespace {
constexpr Vector2 kCell{300, 350};
constexpr Vector2 kViewport{1000, 1260};
constexpr float kViewportY = -40;
constexpr int kColumns = 3;
constexpr float kBallSide = 190;

// Sliced drawing stretches only the middle of the sprite, so the corners keep their shape on a
// large card and on a small badge.
ui::Image* MakeRounded(SceneObject* parent, std::string name, Vector2 position, Vector2 size, engine::Color color) {
    ui::Image* image = uikit::MakeImage(parent, std::move(name), Art::RoundedPanel(), position, size, color);
    image->type = ui::Image::Type::Sliced;
    return image;
}

// One card of the grid: the skin, its price or ad badge, and the highlight of the worn one.
ShopItemView* MakeItem(SceneObject* content, int index, Norra::Toolbox::IntGameEvent* onClicked) {
    ui::Image* card = MakeRounded(content, "ShopItem" + std::to_string(index), {}, kCell, Palette::Panel);
    // MakeImage turns touches off, so the card has to turn them on again for its button to be hit.
    card->raycastTarget = true;
    auto* button = card->Owner()->AddBehaviour<ui::Button>();
    button->targetGraphic = card;
    auto* view = card->Owner()->AddBehaviour<ShopItemView>();
    view->btn = button;
    view->onShopItemClicked = onClicked;

    engine::Color glow = Palette::Green;
    glow.a = 0.28f;
    ui::Image* selected = MakeRounded(card->Owner(), "SelectedBg", {}, kCell, glow);
    // This caption, the price and the ad badge use the same strip at the foot of the card, around
    // 125 below its centre, so they are meant to be shown in turn.
    ui::TextLabel* worn = uikit::MakeLabel(selected->Owner(), "Worn", "EQUIPPED", 40, {0, -128}, {kCell.x, 56});
    worn->SetBold(true);
    worn->SetColor(Palette::Green);
    view->SelectedBgImage = selected;

    // Both icons have the same place and size, so changing from one to the other doesn't move the
    // picture. They are created without a sprite.
    view->LockedIcon = uikit::MakeImage(card->Owner(), "LockedIcon", nullptr, {0, 35}, {kBallSide, kBallSide},
                                        engine::Color(0.42f, 0.42f, 0.5f, 0.9f));
    view->UnlockedIcon = uikit::MakeImage(card->Owner(), "UnlockedIcon", nullptr, {0, 35}, {kBallSide, kBallSide});

    ui::Image* price = MakeRounded(card->Owner(), "PriceUI", {0, -125}, {230, 72}, Palette::Background);
    view->PriceText = uikit::MakeLabel(price->Owner(), "Price", "", 42, {0, 0}, {230, 72});
    view->PriceText->SetBold(true);
    view->PriceText->SetColor(Palette::Star);
    // The lock is a child of the price box, so it disappears together with the price. Its offset
    // of 160 from the box at -125 puts it at 35, the centre of the skin's picture.
    uikit::MakeImage(price->Owner(), "Lock", Art::IconSprite(Icon::Lock), {0, 160}, {70, 70},
                     engine::Color(1, 1, 1, 0.85f));
    view->PriceUI = price->Owner();

    ui::Image* rewarded = MakeRounded(card->Owner(), "RewardedUI", {0, -125}, {230, 72}, Palette::Blue);
    uikit::MakeImage(rewarded->Owner(), "Video", Art::IconSprite(Icon::Video), {-70, 0}, {46, 46});
    uikit::MakeLabel(rewarded->Owner(), "Free", "FREE", 40, {28, 0}, {150, 72})->SetBold(true);
    view->RewardedUI = rewarded->Owner();
    // The badge lies exactly where the price box is, so only one of them starts active.
    rewarded->Owner()->SetActive(false);
    return view;
}

// The scrolling grid of the items, clipped to its viewport.
SceneObject* MakeGrid(SceneObject* canvas) {
    SceneObject* content = uikit::MakeVerticalScroll(canvas, "Items", {0, kViewportY}, kViewport);
    auto* grid = content->AddBehaviour<Norra::Toolbox::FlowGridLayout>();
    grid->cellSize = kCell;
    // The width left over by the cards is shared between the gaps and the two margins: (1000 - 3 *
    // 300) / 4 = 25. Three cards and two gaps take 950, and centring leaves the same 25 on each
    // side. A change to the cell, the viewport or the column count carries through here.
    grid->spacing = {(kViewport.x - kColumns * kCell.x) / (kColumns + 1), 36};
    grid->padding = {0, 0, 20, 40};
    grid->childAlignment = ui::TextAnchor::UpperCenter;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = kColumns;
    return content;
}

// A new skin: confetti out of its card, the card pulses and a line says so.
void AddUnlockCelebration(SceneObject* canvas, meta::ShopUIController* shop) {
    ui::TextLabel* line = uikit::MakeLabel(canvas, "NewSkin", "NEW SKIN!", 80, {0, 520});
    line->SetBold(true);
    line->SetColor(Palette::Star);
    auto* toast = line->Owner()->AddBehaviour<PopToast>();
    line->Owner()->SetActive(false);
    Confetti* confetti = MakeConfetti(canvas, "Confetti");
    shop->onItemUnlocked.AddConfigured(confetti, [shop, confetti, toast](int index) {
        // The index is that of the card in shopItemsViews and isn't range-checked, so it must be
        // that of an existing card. A card that is gone ends the celebration before anything
        // plays.
        ShopItemView* view = shop->shopItemsViews[static_cast<size_t>(index)].Get();
        if (!view) return;
        // One confetti object serves all the cards, so it moves to the unlocked card before it
        // bursts. The card sits inside the scrolled content and the confetti directly on the
        // canvas, so the position copied is not the one relative to a parent.
        confetti->transform().SetPosition(view->transform().Position());
        confetti->Burst();
        Punch(view->Owner(), 1.12f, 0.35f);
        toast->Play();
    });
}

}  // namespace

void BuildShopScene(engine::Scene& scene) {
    AddMetaSaveLoadManager(scene);  // saves of a scene loaded alone; otherwise the first scene's
    const FlowAssets flow = GetFlowAssets();
    const MetaAssets meta = GetMetaAssets();
    // The list belongs to a shared asset, so it is filled only while empty; a second visit to the
    // shop adds no duplicates. The colour index wraps round when there are more skins than palette
    // colours.
    if (meta.shopDataSO->Skins.empty())
        for (int i = 0; i < Art::SkinCount(); ++i) meta.shopDataSO->Skins.push_back(Art::Ball(i, i % Palette::Count));

    SceneObject* canvas = uikit::MakeCanvas(scene, "Canvas", 0);
    uikit::MakeBackdrop(canvas, "Background", Palette::Background, true);
    uikit::MakeLabel(canvas, "Title", "SKINS", 96, {0, 800})->SetBold(true);
    MakeBalanceCounter(canvas, {0, 650});

    auto* shop = canvas->AddBehaviour<meta::ShopUIController>();
    shop->currencyDataSO = meta.currencyDataSO;
    shop->skinDataSO = GetRunAssets().skinDataSO;
    shop->emojiDataSO = meta.emojiDataSO;
    shop->shopItemDataSO = meta.shopDataSO;
    shop->onClickedButton = flow.onClickedButton;
    shop->onBuyedItem = meta.onBuyedItem;
    SceneObject* content = MakeGrid(canvas);
    // The cards follow the order of the stored item array, so card i, its click index and item i
    // all agree. Adding cards in another order would break that match.
    const size_t count = meta.shopDataSO->defaultValues.data.ShopItemArray.size();
    for (size_t i = 0; i < count; ++i)
        shop->shopItemsViews.push_back(MakeItem(content, static_cast<int>(i), meta.onShopItemClicked));

    SceneObject* listeners = SceneObject::CreateIn(scene, "Listeners");
    auto* onClicked = SceneObject::Create("onShopItemClicked", listeners)->AddBehaviour<Norra::Toolbox::IntGameEventListener>();
    onClicked->events = {meta.onShopItemClicked};
    onClicked->response.AddConfigured(shop, [shop](int index) { shop->OnItemBtnClicked(index); });
    auto* currency = listeners->AddBehaviour<meta::CurrencyController>();
    // This controller works on the same currency asset as the shop controller, so a purchase
    // changes the balance that the shop reads.
    currency->currencyDataSO = meta.currencyDataSO;
    auto* onBuyed = SceneObject::Create("onBuyedItem", listeners)->AddBehaviour<Norra::Toolbox::IntGameEventListener>();
    onBuyed->events = {meta.onBuyedItem};
    onBuyed->response.AddConfigured(currency, [currency](int difference) { currency->ChangeStarAmount(difference); });

    AddUnlockCelebration(canvas, shop);

    ui::Button* back = uikit::MakeIconButton(canvas, "ShopBackBtn", "BACK", Icon::Back, {0, -800}, {600, 140},
                                             Palette::Blue);
    back->Owner()->AddBehaviour<ui::BackKeyTarget>();
    back->onClick.AddConfigured(back, [shop] { shop->OnReturnMenuBtnClicked(); });
    AddConnectionGate(scene);
}

}  // namespace app
