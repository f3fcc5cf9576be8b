/*
 * Checks the pool by itself, using obstacle templates that sit under one "Home" object. The tests
 * fill it from templates, then read its public list and what a take hands back. List order matters
 * here, because the expected items are named by their position. When the list runs dry, takes are
 * served by copying a fallback template.
 */
#include <gtest/gtest.h>

#include "FieldKit.h"
#include "gameplay/field/ObjectPoolCustom.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Random.h"

using gameplay::ObjectPoolCustom;
using gameplay::Obstacle;

namespace {
struct PoolTest : ::testing::Test {
    // Declared first so that the engine is up before the members below create objects in it.
    engine::HeadlessRunner run;
    engine::SceneObject* home = engine::SceneObject::Create("Home");
    ObjectPoolCustom<Obstacle> pool;
    PoolTest() { pool.parent = home; }
    Obstacle* Design(const std::string& name) { return fieldkit::MakeObstacle(home, name, fieldkit::kFourColors); }
};
}  // namespace

TEST_F(PoolTest, StartPoolMakesInactiveCopiesInListOrderAndLogsTheFallbackDraw) {
    pool.StartPool({Design("A"), Design("B")}, 2);
    ASSERT_EQ(pool.PoolList.size(), 4u);
    std::vector<std::string> names;
    for (Obstacle* o : pool.PoolList) {
        names.push_back(o->Name());
        EXPECT_FALSE(o->Owner()->ActiveSelf());
        EXPECT_EQ(o->Owner()->Parent(), home);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A(Clone)", "A(Clone)", "B(Clone)", "B(Clone)"}));
    EXPECT_NE(pool.Fallback(), nullptr);
    std::vector<std::string> lines;
    for (const auto& line : run.Logs().Lines()) lines.push_back(line.text);
    // The number of templates, then whether each fallback draw is missing.
    EXPECT_EQ(lines, (std::vector<std::string>{"2", "False", "False"}));
}

TEST_F(PoolTest, RandomTakeNeverDrawsTheLastItem) {
    pool.StartPool({Design("A")}, 1);
    pool.AddToPool(Design("B"));  // two items: A's copy, then B
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        ObjectPoolCustom<Obstacle> two;
        // Each seed works on its own copy of the list, so a take leaves the two items in place for
        // the next seed. Index 0 must come back for all twenty seeds.
        two.PoolList = pool.PoolList;
        EXPECT_EQ(two.GetFromPool(true), pool.PoolList[0]);
    }
    ObjectPoolCustom<Obstacle> one;
    one.PoolList = {pool.PoolList[1]};
    EXPECT_EQ(one.GetFromPool(true), pool.PoolList[1]);
    EXPECT_TRUE(one.PoolList.empty());
}

TEST_F(PoolTest, DryPoolMakesOneCopyOfItsFallbackAndAnEmptyOneGivesNothing) {
    pool.StartPool({Design("A")}, 1);
    EXPECT_NE(pool.GetFromPool(false), nullptr);
    // The single copy went with the first take, so this one has to be made from the fallback. It
    // goes straight to the caller and never enters the list.
    Obstacle* extra = pool.GetFromPool(false);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Name(), "A(Clone)");
    EXPECT_TRUE(pool.PoolList.empty());

    ObjectPoolCustom<Obstacle> empty;
    empty.StartPool({}, 3);
    EXPECT_EQ(empty.GetFromPool(true), nullptr);
}
