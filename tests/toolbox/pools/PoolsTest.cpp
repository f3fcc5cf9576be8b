/*
 * Covers two ways of reusing objects: ObjectPooling, a behaviour that serves scene objects by tag,
 * and ObjectPool, a plain class that hands out behaviours and calls hooks. Both hand out idle
 * copies before making new ones, and both need the template only for new copies. The tests follow
 * copies through use, release and reuse, then destroy templates and copies to see what is still
 * served.
 */
#include <gtest/gtest.h>

#include "platform/engine/HeadlessRunner.h"
#include "toolbox/pools/ObjectPool.h"
#include "toolbox/pools/ObjectPooling.h"

namespace {

using namespace Norra::Toolbox;
using engine::SceneObject;

struct Coin : engine::Behaviour {};

struct Pools : ::testing::Test {
    engine::HeadlessRunner run;
    SceneObject* coinTemplate = engine::MakeTemplate("Coin", [](SceneObject& root) { root.AddBehaviour<Coin>(); });
    SceneObject* parent = SceneObject::Create("Coins");

    ObjectPooling* MakePooling(std::vector<Pool> pools) {
        auto* pooling = SceneObject::Create("Pooling")->AddBehaviour<ObjectPooling>();
        // The pools have to be set before the step, because the copies are made during it.
        pooling->pools = std::move(pools);
        run.Step();
        return pooling;
    }
};

// Copies in use are never handed out twice: the queue grows; a deactivated copy comes round again.
TEST_F(Pools, CopiesCirculateFirstInFirstOut) {
    ObjectPooling* pooling = MakePooling({{"Coin", coinTemplate, parent, 2}});
    EXPECT_EQ(parent->ChildCount(), 2);
    SceneObject* a = pooling->SpawnFromPool("Coin", {1, 2, 0});
    SceneObject* b = pooling->SpawnFromPool("Coin", {0, 0, 0});
    SceneObject* c = pooling->SpawnFromPool("Coin", {0, 0, 0});  // both still in use
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(parent->ChildCount(), 3);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->transform().LocalPosition().x, 1);

    a->SetActive(false);
    // The queue was a, b, c; a is idle at the front, is reused and goes to the back. That leaves
    // b, c, a, so once DisablePool has made them all idle, b comes next.
    EXPECT_EQ(pooling->SpawnFromPool("Coin", {0, 0, 0}), a);
    pooling->DisablePool("Coin");
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(pooling->SpawnFromPool("Coin", {}), b);

    SceneObject* holder = SceneObject::Create("Holder");
    holder->transform().SetLocalPosition({5, 0, 0});
    // The position is local to the given parent. Taken as a world position, x = 1 under a holder
    // at 5 would become -4.
    SceneObject* d = pooling->SpawnFromPool("Coin", {1, 0, 0}, holder);
    EXPECT_EQ(d->Parent(), holder);
    EXPECT_EQ(d->transform().LocalPosition().x, 1);
}

// Tags it cannot serve give null with an error, never a crash.
TEST_F(Pools, WhatCannotBeServedIsRefused) {
    SceneObject* other = engine::MakeTemplate("Gem", [](SceneObject&) {});
    ObjectPooling* pooling =
        MakePooling({{"Coin", coinTemplate, parent, 1}, {"Empty", coinTemplate, parent, 0}, {"Coin", other, parent, 3}});
    EXPECT_TRUE(run.Logs().Contains("[ObjectPooling] Two pools have the tag Coin; the second is not made"));
    // The first pool with a tag wins: its single copy is queued, not the three of the second.
    EXPECT_EQ(pooling->QueuedCount("Coin"), 1);

    EXPECT_EQ(pooling->SpawnFromPool("Nothing", {}), nullptr);
    EXPECT_TRUE(run.Logs().Contains("[ObjectPooling] Pool with tag Nothing doesn't exist."));
    // A pool of size 0 doesn't grow on demand, even though its template exists.
    EXPECT_EQ(pooling->SpawnFromPool("Empty", {}), nullptr);
    pooling->DisablePool("Nothing");

    // The template destroyed: the copy there is still used, no new one can be made.
    SceneObject* first = pooling->SpawnFromPool("Coin", {});
    engine::DestroyImmediate(coinTemplate);
    // The only copy is in use, so a new one would be needed, and that takes the template.
    EXPECT_EQ(pooling->SpawnFromPool("Coin", {}), nullptr);
    EXPECT_TRUE(run.Logs().Contains("[ObjectPooling] The template of pool Coin is gone"));
    first->SetActive(false);
    EXPECT_EQ(pooling->SpawnFromPool("Coin", {}), first);
    // A copy its user destroyed leaves the queue.
    engine::DestroyImmediate(first);
    EXPECT_EQ(pooling->SpawnFromPool("Coin", {}), nullptr);
    EXPECT_EQ(pooling->QueuedCount("Coin"), 0);
}

// Records the order of the hook calls. The hooks capture this object, so it must outlive the pool;
// the test declares it first for that reason.
struct Hooks {
    std::vector<std::string> calls;
    ObjectPool<Coin> Pool(Coin* original, int size) {
        return ObjectPool<Coin>(
            original, size, [this](Coin*) { calls.push_back("create"); }, [this](Coin*) { calls.push_back("get"); },
            [this](Coin*) { calls.push_back("release"); });
    }
};

TEST_F(Pools, PlainPoolHandsOutIdleItemsFirst) {
    Hooks hooks;
    ObjectPool<Coin> pool = hooks.Pool(coinTemplate->GetBehaviour<Coin>(), 0);
    pool.ReleaseAll();  // empty: nothing happens
    EXPECT_TRUE(hooks.calls.empty());
    Coin* a = pool.GetItem();
    Coin* b = pool.GetItem();
    EXPECT_NE(a, b);
    // With a starting size of 0 both items are made on demand, and for each the create hook runs
    // before the get hook.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"create", "get", "create", "get"}));
    EXPECT_EQ(pool.ActiveItemList(), (std::vector<Coin*>{a, b}));

    pool.ReleaseItem(a);
    pool.ReleaseItem(a);  // twice: ignored
    pool.ReleaseItem(engine::Instantiate(coinTemplate)->GetBehaviour<Coin>());  // not the pool's
    pool.ReleaseItem(nullptr);
    // Only the first release of a counted: b is still in use and a is idle. The repeat, the
    // foreign coin and null changed neither list.
    EXPECT_EQ(pool.ActiveItemCount(), 1);
    EXPECT_EQ(pool.PassiveItemCount(), 1);
    EXPECT_EQ(pool.GetItem(), a);  // before any new copy

    hooks.calls.clear();
    pool.ReleaseAll();  // in use: b, a; released from the last handed out, so a is idle first
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"release", "release"}));
    EXPECT_EQ(pool.GetItem(), a);
    EXPECT_EQ(pool.GetItem(), b);
}

TEST_F(Pools, PlainPoolOutlivesItsTemplateAndItems) {
    ObjectPool<Coin> pool(coinTemplate->GetBehaviour<Coin>(), 2);
    Coin* a = pool.GetItem();
    engine::DestroyImmediate(coinTemplate);
    engine::DestroyImmediate(a->Owner());
    // The destroyed item still counts as in use; it is dropped only when the next GetItem runs.
    EXPECT_EQ(pool.ActiveItemCount(), 1);
    Coin* b = pool.GetItem();  // the idle one
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(pool.ActiveItemList(), (std::vector<Coin*>{b}));  // the destroyed one is dropped
    // Nothing is idle and the template is gone, so the result is null with a log line.
    EXPECT_EQ(pool.GetItem(), nullptr);
    EXPECT_TRUE(run.Logs().Contains("The template of the pool of"));
    pool.ReleaseAll();
    // Only b comes back; the destroyed item must not return as an idle one.
    EXPECT_EQ(pool.PassiveItemCount(), 1);
}

}  // namespace
