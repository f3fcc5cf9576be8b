/*
 * Opens chests whose reward entries hold an item id, a minimum and an exclusive maximum, and
 * checks what reaches the inventory. One Open call feeds several outputs that must agree:
 * CurrentRewards, the stored amounts, the analytics record and the notifications gathered in
 * heard. The last test leaves the inventory aside and looks chests up by id through the database
 * and its service.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../resources/InventoryWorld.h"
#include "platform/engine/Random.h"
#include "toolbox/chests/Chest.h"

namespace {

using namespace kittest;

// The inventory world is a base class, so it is built before the chest member; Init waits for
// SetUp, which runs once both exist.
struct Chests : ::testing::Test, InventoryWorld {
    Chest* chest = engine::Assets::Create<Chest>("GoldenChest", [](Chest& c) { c.id = 4; });
    void SetUp() override { inventory->Init(); }
};

// Draws fall in [min, max) under a fixed seed; min when max is not above it.
TEST_F(Chests, DrawsStayInTheirRanges) {
    engine::Random::InitState(42);
    chest->rewards = {{1, 50, 101}, {2, 1, 4}};
    // Running totals start from the balances already held, so the final comparison shows that each
    // Open adds exactly what CurrentRewards reports.
    int gold = Amount(1), gems = Amount(2);
    bool sawHigh = false;
    for (int i = 0; i < 200; ++i) {
        chest->Open();
        const int g = chest->CurrentRewards.At(1), e = chest->CurrentRewards.At(2);
        EXPECT_GE(g, 50);
        EXPECT_LT(g, 101);
        EXPECT_GE(e, 1);
        EXPECT_LT(e, 4);
        sawHigh = sawHigh || e == 3;
        gold += g;
        gems += e;
    }
    EXPECT_TRUE(sawHigh);
    EXPECT_EQ(Amount(1), gold);
    EXPECT_EQ(Amount(2), gems);

    struct Case {
        int min, max, gives;
    };
    // One result is possible in each case: 5..6 holds only 5, 7..7 is empty and 9..3 is reversed,
    // so the seed does not matter.
    for (const Case c : {Case{5, 6, 5}, Case{7, 7, 7}, Case{9, 3, 9}}) {
        chest->rewards = {{2, c.min, c.max}};
        chest->Open();
        EXPECT_EQ(chest->CurrentRewards.At(2), c.gives) << c.min << ".." << c.max;
    }
}

// The gain is tagged for analytics: "InGamePacks" and the chest's name.
TEST_F(Chests, OpeningFillsTheSourceRecord) {
    chest->rewards = {{1, 30, 31}};
    chest->Open();
    EXPECT_EQ(goldSource->resourceEventData.amount, 30.f);
    EXPECT_EQ(goldSource->resourceEventData.itemType, "InGamePacks");
    EXPECT_EQ(goldSource->resourceEventData.itemId, "GoldenChest");
    EXPECT_EQ(heard, (std::vector<std::string>{"changed 1", "increased"}));
}

// Lists that cannot be opened add nothing at all.
TEST_F(Chests, BadListsAddNothing) {
    chest->rewards = {};
    chest->Open();
    EXPECT_EQ(chest->CurrentRewards.Count(), 0);
    EXPECT_TRUE(heard.empty());

    // In both lists the bad entry follows a good one, so an unchanged balance of 100 shows that
    // nothing was added before the throw.
    chest->rewards = {{1, 10, 11}, {2, 1, 2}, {1, 5, 6}};
    EXPECT_THROW(chest->Open(), std::invalid_argument);
    chest->rewards = {{1, 10, 11}, {77, 1, 2}};
    EXPECT_THROW(chest->Open(), std::out_of_range);
    EXPECT_EQ(chest->CurrentRewards.Count(), 0);
    EXPECT_EQ(Amount(1), 100);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Chests, DatabaseGivesDisplayDataById) {
    Chest* wooden = engine::Assets::Create<Chest>("WoodenChest", [](Chest& c) { c.id = 1; });
    Chest* twin = engine::Assets::Create<Chest>("TwinChest", [](Chest& c) { c.id = 4; });
    auto* db = engine::Assets::Create<ChestDB>("ChestDB");
    // The twin repeats id 4 after the first chest, so the lookup must keep the earlier entry and
    // only two entries remain.
    db->chestDataList = {{nullptr, nullptr, chest}, {nullptr, nullptr, wooden}, {nullptr, nullptr, twin}};
    db->RegisterChestDatabase();
    EXPECT_TRUE(db->chestDataList.empty());
    auto* service = engine::SceneObject::Create("Chests")->AddBehaviour<ChestDataService>();
    service->chestDB = db;
    EXPECT_EQ(service->GetChestData(4).chest, chest);
    EXPECT_EQ(service->GetChestData(1).chest->ID(), 1);
    EXPECT_THROW(service->GetChestData(2), std::out_of_range);
    const auto all = service->GetAllChestData();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].chest, wooden);
}

}  // namespace
