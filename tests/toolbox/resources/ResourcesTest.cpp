#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>

#include "InventoryWorld.h"
#include "platform/engine/Assets.h"

namespace {

using namespace kittest;

struct Resources : ::testing::Test, InventoryWorld {
    void SetUp() override { inventory->Init(); }
};

// Each change is stored, saved and then heard on the resource's channels.
TEST_F(Resources, ChangesAreSavedThenRaised) {
    EXPECT_EQ(Amount(1), 100);
    EXPECT_EQ(Amount(2), 5);
    const int writes = files.writes["Inventory"];

    service->AddResource(1, 50);
    EXPECT_EQ(Amount(1), 150);
    EXPECT_EQ(files.writes["Inventory"], writes + 1);
    EXPECT_NE(files.texts["Inventory"].find("150"), std::string::npos);
    service->RemoveResource(1, 250);  // 150 - 250 stops at 0
    EXPECT_EQ(Amount(1), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"changed 1", "increased", "changed 1", "reduced"}));

    service->SetResourceAmount(2, 9);  // stored and saved, nothing raised
    EXPECT_EQ(Amount(2), 9);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(files.writes["Inventory"], writes + 3);
}

// Amounts that leave 32 bits and ids nobody has: an error, and nothing changed, saved or raised.
TEST_F(Resources, RefusedChangesLeaveEverythingAsItWas) {
    service->SetResourceAmount(1, INT_MAX - 10);
    const int writes = files.writes["Inventory"];
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"add past the largest amount", [&] { service->AddResource(1, 11); }},
        {"remove a negative amount past it", [&] { service->RemoveResource(1, -11); }},
        {"add to an unknown id", [&] { service->AddResource(7, 1); }},
        {"remove from an unknown id", [&] { service->RemoveResource(7, 1); }},
        {"read an unknown id", [&] { service->GetResourceAmount(7); }},
        {"manager adds to an unknown id", [&] { manager->AddResource(7, 1, "Shop", "x"); }},
    };
    for (const Case& c : cases) {
        EXPECT_ANY_THROW(c.change()) << c.what;
        EXPECT_EQ(Amount(1), INT_MAX - 10) << c.what;
        EXPECT_EQ(files.writes["Inventory"], writes) << c.what;
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_THROW(service->AddResource(1, 11), std::overflow_error);
    EXPECT_THROW(service->AddResource(7, 1), std::out_of_range);
    EXPECT_EQ(goldSource->resourceEventData.itemId, "");

    // An id the save has but the database does not: no half change either.
    service->SetResourceAmount(9, 3);
    EXPECT_THROW(service->AddResource(9, 1), std::out_of_range);
    EXPECT_EQ(Amount(9), 3);
}

// A resource type added after the first start reaches the player with its default amount;
// stored amounts stay. The first of two types with one id is the one registered.
TEST_F(Resources, NewTypesJoinAnExistingSave) {
    service->AddResource(1, 23);
    Resource* keys = MakeResource("Keys", 3, 2);
    Resource* twin = MakeResource("OtherGold", 1, 999);
    db->registeringResources = {keys, twin};
    db->RegisterResources();
    EXPECT_TRUE(db->registeringResources.empty());
    EXPECT_EQ(db->resources.At(1), gold);

    // A later start, with a save made before Keys existed.
    inventory->Reset();
    files.texts["Inventory"] = R"({"resources":{"m_keys":[1,2],"m_values":[123,5]}})";
    inventory->Init();
    EXPECT_EQ(Amount(1), 123);
    EXPECT_EQ(Amount(3), 2);
    std::vector<int> ids;
    for (const auto& [id, amount] : service->GetResources()) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

// A damaged save is kept aside and the defaults apply.
TEST_F(Resources, DamagedSaveStartsFromTheDefaults) {
    for (const char* damaged : {"{not json", R"({"resources":{"m_keys":[1],"m_values":["lots"]}})"}) {
        inventory->Reset();
        files.texts["Inventory"] = damaged;
        files.keptAside.clear();
        inventory->Init();
        ASSERT_EQ(files.keptAside.size(), 1u) << damaged;
        EXPECT_EQ(Amount(1), 100) << damaged;
        EXPECT_NE(files.texts["Inventory"].find("100"), std::string::npos);
    }
}

// The manager fills the record of the resource and direction, then changes the amount; without a
// record it warns and still changes it.
TEST_F(Resources, ManagerFillsTheAnalyticsRecord) {
    manager->AddResource(1, 40, "Gameplay", "star");
    EXPECT_EQ(goldSource->resourceEventData.amount, 40.f);
    EXPECT_EQ(goldSource->resourceEventData.itemType, "Gameplay");
    EXPECT_EQ(goldSource->resourceEventData.itemId, "star");
    EXPECT_EQ(goldSink->resourceEventData.itemType, "");
    manager->RemoveResource(1, 15, "Shop", "hat");
    manager->RemoveResource(1, 5, "Shop", "cap");  // the second change of a frame wins
    EXPECT_EQ(goldSink->resourceEventData.amount, 5.f);
    EXPECT_EQ(goldSink->resourceEventData.itemId, "cap");
    EXPECT_EQ(Amount(1), 120);

    manager->AddResource(2, 1, "Gameplay", "gem");
    EXPECT_TRUE(run.Logs().Contains("[Resource Manager] Resource Event Data Handler Not Found !"));
    EXPECT_EQ(Amount(2), 6);
}

}  // namespace
