/*
 * Drives scene loading, unloading and transform arithmetic frame by frame on a HeadlessRunner made
 * at the start of each test. The scene tests register two builder functions under paths, load the
 * first one synchronously as a starting point, then step frames and look at which scenes exist,
 * which one is active and where new objects land. Registration has to come before loading, because
 * a path without a builder yields null. The transform tests register no scenes; they compare world
 * with local values and a kept matrix with a rebuilt one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

using namespace engine;

namespace {
// The menu builder makes one root through CreateIn and one through plain Create. The root count of
// 2 checked after the async load holds only if both land in the menu, although the first scene is
// the active one at that time.
void RegisterPair() {
    SceneManager::Register("Scenes/First", [](Scene& s) { SceneObject::CreateIn(s, "Services"); });
    SceneManager::Register("Scenes/Menu", [](Scene& s) {
        SceneObject::CreateIn(s, "Canvas");
        SceneObject::Create("Created in builder");  // lands in the scene being built
    });
}
}  // namespace

TEST(Scenes, AsyncLoadHeldBackStopsAtPointNineUntilAllowed) {
    HeadlessRunner run;
    RegisterPair();
    SceneManager::LoadScene("Scenes/First");
    // Stretches the load over several frames, so that three steps catch it part way and one more
    // second is past its end.
    SceneManager::SetSimulatedLoadSeconds(0.2);
    auto op = SceneManager::LoadSceneAsync("Scenes/Menu");
    ASSERT_TRUE(op);
    // Must be set before the first step; otherwise the load could finish and activate while its
    // progress is being watched.
    op->SetAllowSceneActivation(false);
    run.Step(3);
    EXPECT_GT(op->Progress(), 0.f);
    EXPECT_LT(op->Progress(), 0.9f);
    run.AdvanceSeconds(1);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    // A held load is not visible by path yet, even though its progress has reached the 0.9
    // ceiling.
    EXPECT_EQ(SceneManager::GetSceneByPath("Scenes/Menu"), nullptr);
    bool completed = false;
    op->OnCompleted([&](AsyncOperation&) { completed = true; });
    op->SetAllowSceneActivation(true);
    // One frame has to be enough to activate the scene, finish the operation and run the callback.
    run.Step(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    Scene* menu = SceneManager::GetSceneByPath("Scenes/Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->RootCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->Path(), "Scenes/First");  // additive loads keep the active scene
    EXPECT_EQ(SceneManager::SceneCount(), 2);
}

TEST(Scenes, RoutineAwaitsLoadAndUnload) {
    HeadlessRunner run;
    RegisterPair();
    SceneManager::LoadScene("Scenes/First");
    struct Loader : Behaviour {};
    // The routine runs on an object of the first scene, so unloading the menu does not destroy its
    // own host.
    auto* l = SceneManager::GetActiveScene()->Find("Services")->AddBehaviour<Loader>();
    std::vector<std::string> steps;
    // The vector comes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, while captures stay in the lambda object, which may be gone when the routine resumes.
    auto flow = [](std::vector<std::string>* s) -> Routine {
        auto load = SceneManager::LoadSceneAsync("Scenes/Menu");
        co_await load;
        s->push_back("loaded");
        auto unload = SceneManager::UnloadSceneAsync("Scenes/Menu");
        co_await unload;
        // Looked up at the moment of resuming, so the recorded word tells whether the scene was
        // already gone when the await returned.
        s->push_back(SceneManager::GetSceneByPath("Scenes/Menu") ? "still there" : "unloaded");
    };
    l->StartRoutine(flow(&steps));
    run.Step(4);
    EXPECT_EQ(steps, (std::vector<std::string>{"loaded", "unloaded"}));
}

TEST(Scenes, UnknownPathLogsOneErrorAndChangesNothing) {
    HeadlessRunner run;
    RegisterPair();
    SceneManager::LoadScene("Scenes/First");
    // Drops whatever the successful load logged, so the counts below cover just the two failing
    // calls.
    run.Logs().Clear();
    EXPECT_EQ(SceneManager::LoadScene("Scenes/Nowhere"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Scenes/Nowhere"), nullptr);
    EXPECT_EQ(run.Logs().Count(LogLevel::Error), 2);
    EXPECT_EQ(run.Logs().Lines().size(), 2u);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Scenes/Menu"), nullptr);  // not loaded
}

TEST(Scenes, UnloadDestroysObjectsAndNewObjectsGoToTheActiveScene) {
    HeadlessRunner run;
    RegisterPair();
    Scene* first = SceneManager::LoadScene("Scenes/First");
    Scene* menu = SceneManager::LoadScene("Scenes/Menu");
    // A Ref turns false once its object is destroyed, whereas a plain pointer would dangle after
    // the unload.
    Ref<SceneObject> canvas(menu->Find("Canvas"));
    // Making the menu active first means that its unload has to hand the active role back to the
    // remaining scene.
    ASSERT_TRUE(SceneManager::SetActiveScene(menu));
    EXPECT_EQ(SceneObject::Create("x")->GetScene(), menu);
    auto op = SceneManager::UnloadSceneAsync(menu);
    run.Step(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(canvas);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_EQ(SceneObject::Create("y")->GetScene(), first);
}

TEST(Transforms, WorldAndLocalAgreeThroughParents) {
    HeadlessRunner run;
    auto* parent = SceneObject::Create("p");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    auto* child = SceneObject::Create("c", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale, then turn, then move: local (1, 0) becomes (2, 0), a 90 degree turn makes it (0, 2),
    // and the parent's position gives (10, 2).
    Vector3 w = child->transform().Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    child->transform().SetPosition({10, 4, 0});
    // The way back: (10, 4) less (10, 0) is (0, 4), turned back it is (4, 0), and halved it is (2,
    // 0).
    EXPECT_NEAR(child->transform().LocalPosition().x, 2, 1e-4);
    EXPECT_NEAR(child->transform().EulerAngles().z, 90, 1e-4);
    child->SetParent(nullptr, true);  // keeps its world place
    EXPECT_NEAR(child->transform().Position().y, 4, 1e-4);
    // The child's own scale was 1; the lost parent's factor of 2 must move into it to keep the
    // world size.
    EXPECT_NEAR(child->transform().LocalScale().x, 2, 1e-4);
}

// The local matrix is kept between writes: every kind of write must show in it and in the stamp.
TEST(Transforms, EveryWriteShowsInTheLocalMatrixAndItsStamp) {
    HeadlessRunner run;
    auto* parent = SceneObject::Create("p");
    // A turned parent makes world and local values differ, so the world setters have to convert.
    parent->transform().SetLocalEulerAngles({0, 0, 30});
    auto* child = SceneObject::Create("c", parent);
    Transform& t = child->transform();
    // The writes run in this order on one transform, and each must change the matrix. The local
    // angle goes from 0 to 45, then to 10 - 30 = -20, then back to 0. When adding an entry, choose
    // a value that differs from the state left by the one before.
    const std::vector<std::pair<const char*, std::function<void()>>> writes{
        {"SetLocalPosition", [&] { t.SetLocalPosition({1, 2, 0}); }},
        {"SetPosition", [&] { t.SetPosition({3, -1, 0}); }},
        {"SetLocalEulerAngles", [&] { t.SetLocalEulerAngles({0, 0, 45}); }},
        {"SetEulerAngles", [&] { t.SetEulerAngles({0, 0, 10}); }},
        {"Rotate", [&] { t.Rotate({0, 0, 20}); }},
        {"SetLocalScale", [&] { t.SetLocalScale({2, 3, 1}); }},
        {"Translate", [&] { t.Translate({0.5f, 0, 0}); }},
        {"Translate in the world", [&] { t.Translate({0, 0.5f, 0}, Space::World); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        // Reading the matrix here fills the kept copy, so a write that fails to renew it shows up
        // as an unchanged matrix.
        const Affine2D before = t.LocalMatrix();
        const unsigned long long stamp = t.Changes();
        write();
        const Affine2D after = t.LocalMatrix();
        EXPECT_NE(t.Changes(), stamp);
        EXPECT_NE(parent->transform().Changes(), t.Changes());
        EXPECT_FALSE(after.a == before.a && after.b == before.b && after.c == before.c && after.d == before.d &&
                     after.tx == before.tx && after.ty == before.ty);
        // The kept matrix is the one the values give.
        Transform fresh(child);
        // Rebuilt from the values as read back and compared without tolerance, so both matrices
        // must come out bit for bit alike.
        fresh.SetLocalPosition(t.LocalPosition());
        fresh.SetLocalEulerAngles(t.LocalEulerAngles());
        fresh.SetLocalScale(t.LocalScale());
        const Affine2D made = fresh.LocalMatrix();
        EXPECT_TRUE(made.a == after.a && made.b == after.b && made.c == after.c && made.d == after.d &&
                    made.tx == after.tx && made.ty == after.ty);
    }
}
