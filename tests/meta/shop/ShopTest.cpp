/*
 * Exercises the skin shop from stored record to screen: start-up looks, purchases, wearing,
 * rewarded unlocks, repair of damaged records, and the rolling star counter. Open creates the data
 * assets, builds a shop over them and steps the runner once, so assets must exist before the
 * objects that point at them. Purchases reach the balance through the onBuyedItem channel, while
 * outgoing reports are caught in a list of strings. Tests that restart the runner call Build again
 * before opening a new shop, and files kept on disk carry ownership across.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ads/AdsFixture.h"
#include "meta/currency/CurrencyController.h"
#include "meta/currency/StarAmountView.h"
#include "app/scenes/ServiceHooks.h"
#include "meta/seams/ServiceSeams.h"
#include "meta/shop/ShopUIController.h"
#include "platform/engine/Files.h"

using engine::SceneObject;
using meta::ShopItemData;
using meta::ShopItemView;
using State = meta::ShopItemView::ButtonState;

namespace {

// Item i costs 10 i stars; item 3 is rewarded; item 0 is owned and worn.
meta::ShopItem Defaults(int count) {
    // For six items the prices are 0, 10, 20, 0, 40 and 50. Items 0 and 3 are both free, so the
    // rewarded and unlocked flags, not the price, tell them apart.
    meta::ShopItem shop;
    for (int i = 0; i < count; ++i) {
        ShopItemData item;
        item.ItemInx = i;
        item.Price = i == 3 ? 0 : 10 * i;
        item.IsRewarded = i == 3;
        item.IsUnlocked = item.IsSelected = i == 0;
        shop.ShopItemArray.push_back(item);
    }
    return shop;
}

struct Shop : adstest::AdsFixture {
    static constexpr int kViews = 6;
    meta::CurrencyDataSO* currency = nullptr;
    gameplay::SkinDataSO* skin = nullptr;
    meta::EmojiDataSO* emoji = nullptr;
    meta::ShopDataSO* items = nullptr;
    Norra::Toolbox::IntGameEvent* onBuyedItem = nullptr;
    meta::ShopUIController* shop = nullptr;
    std::vector<std::string> reports;

    void SetUp() override {
        // The seams are filled first and the recorder is put in afterwards; in the other order the
        // fill could replace it and the reports list would stay empty.
        app::FillServiceSeams();
        meta::seams::Services().sendPostRequest = [this](const std::string& type, int value,
                                                         const std::string& extra) {
            reports.push_back(type + " " + std::to_string(value) + " [" + extra + "]");
        };
        Build();
    }
    // The recorder captures this fixture, so the seams are emptied before the fixture is
    // destroyed; otherwise a later call would reach a dead object.
    void TearDown() override { meta::seams::Services() = {}; }

    // The shop's assets over the files of the data folder; `saved` is written first as the shop's record.
    void MakeAssets(const std::string& savedShopJson = "") {
        currency = engine::Assets::Create<meta::CurrencyDataSO>("CurrencyDataSO");
        currency->Init();
        skin = engine::Assets::Create<gameplay::SkinDataSO>("SkinDataSO");
        skin->Init();
        emoji = engine::Assets::Create<meta::EmojiDataSO>("EmojiDataSO");
        emoji->Init();
        items = engine::Assets::Create<meta::ShopDataSO>("ShopDataSO");
        // The defaults are put in before Init so that they are already there when it reads the
        // record.
        items->defaultValues.data = Defaults(kViews);
        items->Init();
        // The text is parsed into a typed record, saved under the same name the asset uses, and
        // then loaded by a second Init. Without that second call the asset would still hold what
        // the first one produced.
        if (!savedShopJson.empty()) {
            Norra::Toolbox::SavedObject<meta::ShopItem> file("ShopDataSO");
            file.data = records::FromJson<meta::ShopItem>(savedShopJson);
            file.SaveJson();
            items->Init();
        }
        onBuyedItem = engine::Assets::Create<Norra::Toolbox::IntGameEvent>("onBuyedItem");
    }

    void MakeShop(int views = kViews) {
        engine::BuildScope scope;
        auto* root = SceneObject::Create("Shop");
        shop = root->AddBehaviour<meta::ShopUIController>();
        shop->currencyDataSO = currency;
        shop->skinDataSO = skin;
        shop->emojiDataSO = emoji;
        shop->shopItemDataSO = items;
        shop->onBuyedItem = onBuyedItem;
        auto* currencyController = root->AddBehaviour<meta::CurrencyController>();
        currencyController->currencyDataSO = currency;
        // The shop is not given the currency controller. This listener joins them by passing the
        // number raised on onBuyedItem unchanged to ChangeStarAmount, so without it a purchase
        // would not reach that controller.
        auto* listener = root->AddBehaviour<Norra::Toolbox::IntGameEventListener>();
        listener->events = {onBuyedItem};
        listener->response.AddListener([currencyController](int d) { currencyController->ChangeStarAmount(d); });
        for (int i = 0; i < views; ++i) {
            auto* item = SceneObject::Create("Item" + std::to_string(i), root);
            auto* view = item->AddBehaviour<ShopItemView>();
            view->LockedIcon = SceneObject::Create("Locked", item)->AddBehaviour<ui::Image>();
            view->UnlockedIcon = SceneObject::Create("Unlocked", item)->AddBehaviour<ui::Image>();
            view->SelectedBgImage = SceneObject::Create("Selected", item)->AddBehaviour<ui::Image>();
            view->PriceText = SceneObject::Create("Price", item)->AddBehaviour<ui::TextLabel>();
            // The price label's own object doubles as the price panel, so hiding PriceUI hides the
            // text with it.
            view->PriceUI = view->PriceText->Owner();
            view->RewardedUI = SceneObject::Create("Rewarded", item);
            // Views are added in index order, so position i in the list is item i for both Look
            // and Click.
            shop->shopItemsViews.push_back(view);
        }
    }
    void Open(const std::string& savedShopJson = "", int views = kViews) {
        MakeAssets(savedShopJson);
        MakeShop(views);
        run.Step();
    }
    State Look(int i) const { return shop->shopItemsViews[static_cast<size_t>(i)]->State; }
    // A press, apart from the last by more than a double tap.
    void Click(int i) {
        run.AdvanceSeconds(0.5);
        shop->OnItemBtnClicked(i);
    }
    std::string ShopFile() const {
        // A missing file reads as empty text. Equal results before and after an action therefore
        // show that nothing changed, not that a file exists.
        return engine::Files::ReadAllText(ShopPath()).value_or("");
    }
    // The shop's file, once the writer thread has put every save on disk.
    static std::filesystem::path ShopPath() {
        engine::World::Current().FlushWrites();
        return engine::Application::PersistentDataPath() / "shopdataso.zub";
    }
    // Watches the shown rewarded ad to its end and closes it.
    void WatchAd() {
        // A failed ASSERT returns only from this helper, so the calling test carries on and may
        // report further failures that follow from the first.
        ASSERT_TRUE(FullScreenShown());
        run.AdvanceSeconds(5.2);
        Overlay()->Close();
        // The reward is not delivered inside Close, so frames must run before a test looks at the
        // unlocked item.
        run.Step(2);
    }
};

TEST_F(Shop, StartGivesEachViewItsLookAndTheWornSkinItsIndex) {
    Open();
    EXPECT_EQ(Look(0), State::Selected);
    EXPECT_EQ(Look(1), State::Locked);
    EXPECT_EQ(Look(3), State::Rewarded);
    // The label is the sprite tag followed directly by the price: item 2 costs 10 times 2, hence
    // 20.
    EXPECT_EQ(shop->shopItemsViews[2]->PriceText->Text(), "<sprite=0>20");
    EXPECT_FALSE(shop->shopItemsViews[3]->PriceUI->ActiveSelf());
    EXPECT_TRUE(shop->shopItemsViews[3]->RewardedUI->ActiveSelf());
    EXPECT_EQ(skin->SkinIndex(), 0);
}

TEST_F(Shop, ClickingTheWornSkinDoesNothingAndSavesNothing) {
    Open();
    const std::string before = ShopFile();
    // Comparing text alone would miss a save that writes the same bytes again; the write time
    // catches it. Both reads go through ShopPath, which flushes pending writes first, so a late
    // save cannot slip past.
    const auto written = std::filesystem::last_write_time(ShopPath());
    Click(0);
    EXPECT_EQ(ShopFile(), before);
    EXPECT_EQ(std::filesystem::last_write_time(ShopPath()), written);
    EXPECT_EQ(Look(0), State::Selected);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Shop, BuyingAtAnExactBalanceLeavesNothingAndASecondClickWearsIt) {
    Open();
    // Exactly the price of item 2, which pins the boundary: a balance equal to the price is
    // enough, and 20 minus 20 leaves 0.
    currency->SetStarAmount(20);
    Click(2);
    EXPECT_EQ(currency->StarAmount(), 0);
    // Buying only unlocks. The worn skin and its index stay at item 0 until the second click,
    // which costs nothing and sends no further report.
    EXPECT_EQ(Look(2), State::Unlocked);
    EXPECT_EQ(Look(0), State::Selected);
    EXPECT_EQ(skin->SkinIndex(), 0);
    EXPECT_EQ(reports, (std::vector<std::string>{"unlock_emoji 1 []"}));
    EXPECT_TRUE(run.Logs().Contains("Buyed Item!"));

    Click(2);
    EXPECT_EQ(Look(2), State::Selected);
    EXPECT_EQ(Look(0), State::Unlocked);
    EXPECT_EQ(skin->SkinIndex(), 2);
    EXPECT_EQ(currency->StarAmount(), 0);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Shop, ShortOfStarsNothingChangesAndANegativeBalanceNeverBuys) {
    // Item 2 costs 20, so 19 is the largest balance that must be refused, while -50 covers a
    // balance below zero.
    for (int balance : {19, -50}) {
        SCOPED_TRACE(balance);
        Open();
        currency->SetStarAmount(balance);
        const std::string before = ShopFile();
        Click(2);
        EXPECT_EQ(currency->StarAmount(), balance);
        EXPECT_EQ(Look(2), State::Locked);
        EXPECT_EQ(ShopFile(), before);
        EXPECT_TRUE(run.Logs().Contains("Don't Have Enough Money!"));
        EXPECT_TRUE(reports.empty());
        // Each balance gets a rebuilt world, since Open creates a whole new set of assets and
        // objects.
        run.Restart();
        Build();
    }
}

TEST_F(Shop, ADoubleTapBuysOnceAndDoesNotWear) {
    Open();
    currency->SetStarAmount(100);
    run.AdvanceSeconds(0.5);
    // Click is avoided here because it waits half a second before each press. With a single frame
    // between the presses, the second one must be ignored; if it counted, item 1 would become
    // Selected instead of staying Unlocked.
    shop->OnItemBtnClicked(1);
    run.Step();
    shop->OnItemBtnClicked(1);
    EXPECT_EQ(currency->StarAmount(), 90);
    EXPECT_EQ(Look(1), State::Unlocked);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Shop, ARewardedSkinUnlockedByTheAdIsStillOwnedAfterARestart) {
    Open();
    Click(3);
    ASSERT_TRUE(FullScreenShown());
    EXPECT_EQ(rewardedInfo->AdTag(), "new_skin");
    EXPECT_EQ(Look(3), State::Rewarded);  // nothing before the reward
    WatchAd();
    EXPECT_EQ(Look(3), State::Unlocked);
    EXPECT_EQ(reports, (std::vector<std::string>{"unlock_emoji 1 []"}));
    EXPECT_EQ(emoji->UnlockedEmojiAmount(), 1);

    // The restart discards the running objects but keeps the saved files, so the new assets must
    // find item 3 owned. The emoji total must also stay at 1, which shows that loading an owned
    // item is not counted as a new unlock.
    run.Restart();
    Build();
    Open();
    EXPECT_EQ(Look(3), State::Unlocked);
    EXPECT_EQ(emoji->UnlockedEmojiAmount(), 1);
}

TEST_F(Shop, ARewardedAdClosedEarlyUnlocksNothing) {
    Open();
    Click(3);
    ASSERT_TRUE(FullScreenShown());
    // One second is well short of the 5.2 that WatchAd waits, so closing now must not earn the
    // reward.
    run.AdvanceSeconds(1);
    Overlay()->Close();
    run.Step(2);
    EXPECT_EQ(Look(3), State::Rewarded);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Shop, EachUnlockSendsOneReportWithTheNewTotal) {
    Open();
    currency->SetStarAmount(1000);
    Click(1);
    Click(2);
    Click(4);
    // The number in a report is the running total of unlocks, not the item's index: items 1, 2 and
    // 4 give 1, 2 and 3. Item 0, owned from the start, is not counted.
    EXPECT_EQ(reports, (std::vector<std::string>{"unlock_emoji 1 []", "unlock_emoji 2 []", "unlock_emoji 3 []"}));
    EXPECT_EQ(currency->StarAmount(), 1000 - 10 - 20 - 40);
}

// Damaged or edited records: the shop opens with exactly one worn item (the worn one if alone,
// else the first owned, else item 0), every owned item still owned, and one warning.
TEST_F(Shop, ADamagedRecordIsRepairedWithOneWarning) {
    struct Case {
        const char* name;
        std::string json;
        // The number of views built for the case; the repaired list must have at least this many
        // entries, because the checks below index it up to views - 1.
        int views;
        int worn;
        std::vector<int> owned;
    };
    // Writes one item as JSON. The keys have to match the field names of ShopItemData, or the
    // parsed record would not carry the damage the case describes.
    const auto item = [](int inx, int price, bool unlocked, bool selected, bool rewarded = false) {
        return "{\"ItemInx\":" + std::to_string(inx) + ",\"Price\":" + std::to_string(price) +
               ",\"IsUnlocked\":" + (unlocked ? "true" : "false") + ",\"IsSelected\":" + (selected ? "true" : "false") +
               ",\"IsRewarded\":" + (rewarded ? "true" : "false") + "}";
    };
    const auto shopOf = [](std::vector<std::string> list) {
        std::string s = "{\"ShopItemArray\":[";
        for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + list[i];
        return s + "]}";
    };
    // In "two worn", items 1 and 2 both claim to be worn, so neither wins and the first owned
    // item, 0, is worn. In "fewer items than views", item 1 is the only one worn and stays so
    // while the list is filled up to six. In "more items than views", the worn item 6 has no view,
    // so the choice falls to item 0.
    const std::vector<Case> cases = {
        {"none worn", shopOf({item(0, 0, true, false), item(1, 10, false, false), item(2, 20, true, false),
                              item(3, 0, false, false, true), item(4, 40, false, false), item(5, 50, false, false)}),
         kViews, 0, {0, 2}},
        {"none worn nor owned", shopOf({item(0, 0, false, false), item(1, 10, false, false), item(2, 20, false, false),
                                        item(3, 0, false, false, true), item(4, 40, false, false), item(5, 50, false, false)}),
         kViews, 0, {0}},
        {"two worn", shopOf({item(0, 0, true, false), item(1, 10, true, true), item(2, 20, true, true),
                             item(3, 0, false, false, true), item(4, 40, false, false), item(5, 50, false, false)}),
         kViews, 0, {0, 1, 2}},
        {"index out of range", shopOf({item(0, 0, true, true), item(9, 10, true, false), item(-4, 20, false, false),
                                       item(3, 0, false, false, true), item(4, 40, false, false), item(5, 50, false, false)}),
         kViews, 0, {0, 1}},
        {"fewer items than views", shopOf({item(0, 0, true, false), item(1, 10, true, true)}), kViews, 1, {0, 1}},
        {"more items than views", shopOf({item(0, 0, true, false), item(1, 10, false, false), item(2, 20, false, false),
                                          item(3, 0, false, false, true), item(4, 40, true, false), item(5, 50, false, false),
                                          item(6, 60, true, true)}),
         kViews, 0, {0, 4}},
        {"negative prices", shopOf({item(0, 0, true, true), item(1, -10, false, false), item(2, -500, false, false),
                                    item(3, 0, false, false, true), item(4, 40, false, false), item(5, 50, false, false)}),
         kViews, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken before opening and compared as a difference, so warnings logged by
        // earlier cases do not matter and exactly one new one is required.
        const int before = run.Logs().Count("[ShopUIController] Repaired the shop record");
        Open(c.json, c.views);
        EXPECT_EQ(run.Logs().Count("[ShopUIController] Repaired the shop record"), before + 1);
        int worn = 0;
        for (int i = 0; i < c.views; ++i) {
            const ShopItemData& data = items->ShopItemArray()[static_cast<size_t>(i)];
            // After the repair an item's index equals its position, so the stored 9 and -4 become
            // 1 and 2.
            EXPECT_EQ(data.ItemInx, i);
            EXPECT_GE(data.Price, 0);
            if (data.IsSelected) ++worn;
        }
        EXPECT_EQ(worn, 1);
        EXPECT_EQ(Look(c.worn), State::Selected);
        EXPECT_EQ(skin->SkinIndex(), c.worn);
        // Repair may change which item is worn but must not take away anything the player already
        // owned.
        for (int i : c.owned) EXPECT_TRUE(items->ShopItemArray()[static_cast<size_t>(i)].IsUnlocked) << i;
        if (std::string(c.name) == "negative prices") {
            EXPECT_EQ(items->ShopItemArray()[1].Price, 10);  // the default price
            // With the default price of 10 restored, 5 stars are too few and the click changes
            // nothing. Had -10 been kept, the purchase would have passed and could have raised the
            // balance.
            currency->SetStarAmount(5);
            Click(1);
            EXPECT_EQ(currency->StarAmount(), 5);  // no free stars from a negative price
        }
        if (std::string(c.name) == "more items than views") {
            // Position 6 lies beyond the six views, so the loop above never reaches it and it is
            // checked here.
            EXPECT_TRUE(items->ShopItemArray()[6].IsUnlocked);  // kept, though not shown
        }
        run.Restart();
        Build();
    }
}

TEST_F(Shop, ASoundRecordOpensWithoutAWarning) {
    Open();
    EXPECT_FALSE(run.Logs().Contains("Repaired the shop record"));
}

TEST_F(Shop, TheCounterRollsToTheNewBalanceOverOneSecond) {
    // Only the assets are needed; no shop is built, and the counter reads the balance straight
    // from the currency asset.
    MakeAssets();
    currency->SetStarAmount(-20);  // an edited save: shown as it is
    ui::TextLabel* label = nullptr;
    meta::StarAmountView* counter = nullptr;
    {
        engine::BuildScope scope;
        auto* o = SceneObject::Create("Counter");
        label = o->AddBehaviour<ui::TextLabel>();
        counter = o->AddBehaviour<meta::StarAmountView>();
        counter->currencyDataSO = currency;
        counter->startAmountText = label;
        counter->preText = "<sprite=0> ";
        counter->postText = "!";
    }
    run.Step();
    EXPECT_EQ(label->Text(), "<sprite=0> -20!");
    currency->SetStarAmount(100);
    // The new balance is already stored; this call starts the roll from the -20 on screen towards
    // 100.
    counter->UpdateStarAmountUI();
    run.AdvanceSeconds(0.5);
    EXPECT_GT(counter->currentAmount, -20);
    EXPECT_LT(counter->currentAmount, 100);
    // The waits add up to 0.9 seconds here, when the roll must still be running, and to 1.05 after
    // the next one, when it must be over. Together they hold the duration close to one second.
    run.AdvanceSeconds(0.4);
    EXPECT_TRUE(tween::Tweens::IsTweening(counter));
    run.AdvanceSeconds(0.15);
    EXPECT_FALSE(tween::Tweens::IsTweening(counter));
    EXPECT_EQ(counter->currentAmount, 100);
    EXPECT_EQ(label->Text(), "<sprite=0> 100!");
}

}  // namespace
