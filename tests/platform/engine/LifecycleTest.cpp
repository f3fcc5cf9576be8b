#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

using namespace engine;
using enginetest::AddRecorder;
using enginetest::Journal;
using enginetest::Recorder;

namespace {
Journal Only(const Journal& j, const std::string& prefix) {
    Journal out;
    for (const auto& e : j)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}
}  // namespace

TEST(Lifecycle, SceneObjectsAllAwakeBeforeAnyStartThenFrameOrder) {
    Journal j;  // outlives the world, which still reports to it when it shuts down
    HeadlessRunner run;
    SceneManager::Register("Scenes/A", [&](Scene& s) {
        auto* a = SceneObject::CreateIn(s, "a");
        AddRecorder(a, j, "a", true);
        auto* b = SceneObject::Create("b", a);
        AddRecorder(b, j, "b", true);
    });
    SceneManager::LoadScene("Scenes/A");
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    j.clear();
    run.Step(1);  // 1/60 s: no fixed step is due yet (0.02 s)
    EXPECT_EQ(j, (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    j.clear();
    run.Step(1);  // 2/60 s >= 0.02: one fixed step before Update
    EXPECT_EQ(j, (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationAndDisabledBehaviourStillAwakes) {
    Journal j;  // outlives the world, which still reports to it when it shuts down
    HeadlessRunner run;
    SceneObject* o = nullptr;
    Recorder* disabled = nullptr;
    {
        BuildScope scope;
        o = SceneObject::Create("o");
        o->SetActive(false);
        AddRecorder(o, j, "r");
        disabled = AddRecorder(o, j, "d");
        disabled->SetEnabled(false);
    }
    run.Step(3);
    EXPECT_TRUE(j.empty());
    o->SetActive(true);
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "d.Awake"}));
    j.clear();
    run.Step(1);
    EXPECT_EQ(j, (Journal{"r.Start"}));
    j.clear();
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(j, (Journal{"r.OnDisable", "r.OnEnable"}));
    j.clear();
    disabled->SetEnabled(true);  // first enabling: OnEnable now, Start next frame
    run.Step(1);
    EXPECT_EQ(j, (Journal{"d.OnEnable", "d.Start"}));
}

TEST(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrame) {
    Journal j;  // outlives the world, which still reports to it when it shuts down
    HeadlessRunner run;
    struct Spawner : Behaviour {
        Journal* j;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            {
                BuildScope scope;  // fields set before Awake
                AddRecorder(SceneObject::Create("late"), *j, "late", true);
            }
            j->push_back("spawned");
        }
    };
    auto* host = SceneObject::Create("host");
    host->AddBehaviour<Spawner>()->j = &j;
    run.Step(1);
    EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable", "spawned"}));
    j.clear();
    run.Step(1);  // this frame has a fixed step: Start comes before it
    EXPECT_EQ(Only(j, "late."), (Journal{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
    Journal j;  // outlives the world, which still reports to it when it shuts down
    HeadlessRunner run;
    auto* victim = SceneObject::Create("victim");
    auto* rec = AddRecorder(victim, j, "v", true);
    auto* child = SceneObject::Create("child", victim);
    AddRecorder(child, j, "c");
    struct Killer : Behaviour {
        Ref<SceneObject> target;
        Journal* j;
        void Update() override {
            if (auto* t = target.Get()) {
                Destroy(t);
                j->push_back("destroy asked");
            }
        }
    };
    auto* k = SceneObject::Create("killer")->AddBehaviour<Killer>();
    k->target = victim;
    k->j = &j;
    Ref<Recorder> ref(rec);
    run.Step(1);  // victim's Update runs before the killer's; destruction waits for the frame's end
    EXPECT_EQ(j, (Journal{"v.Start", "c.Start", "v.Update", "destroy asked", "v.LateUpdate", "v.OnDisable",
                          "c.OnDisable", "v.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsMissing());
    j.clear();
    run.Step(2);
    EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, ExceptionInOneBehaviourDoesNotStopAnother) {
    HeadlessRunner run;
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    struct Counter : Behaviour {
        int updates = 0;
        void Update() override { ++updates; }
    };
    SceneObject::Create("bad")->AddBehaviour<Thrower>();
    auto* c = SceneObject::Create("good")->AddBehaviour<Counter>();
    run.Step(3);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(run.Logs().Count("boom"), 3);
    EXPECT_TRUE(run.Logs().Contains("'bad'"));
}

TEST(Lifecycle, PauseResumeAndQuitReachAwakeBehaviours) {
    Journal j;  // outlives the world, which still reports to it when it shuts down
    HeadlessRunner run;
    AddRecorder(SceneObject::Create("a"), j, "a");
    auto* off = SceneObject::Create("off");
    off->SetActive(false);
    AddRecorder(off, j, "off");
    j.clear();
    run.GetWorld().SetApplicationPaused(true);
    run.GetWorld().SetApplicationPaused(false);
    run.GetWorld().Shutdown();
    EXPECT_EQ(j, (Journal{"a.Pause", "a.Resume", "a.Quit", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, PrefabCopiesRunTheFunctionAgainAndAwakeAfterFieldsAreSet) {
    HeadlessRunner run;
    struct Speed : Behaviour {
        float speed = 0;
        float seenInAwake = -1;
        void Awake() override { seenInAwake = speed; }
    };
    int builds = 0;
    auto* tmpl = MakeTemplate("Star", [&](SceneObject& root) {
        ++builds;
        root.AddBehaviour<Speed>()->speed = 3;
        SceneObject::Create("Glow", &root);
    });
    EXPECT_FALSE(tmpl->ActiveSelf());
    EXPECT_EQ(tmpl->GetBehaviour<Speed>()->seenInAwake, -1);  // a template never wakes
    auto* parent = SceneObject::Create("Field");
    parent->transform().SetPosition({10, 0, 0});
    auto* copy = Instantiate(tmpl, parent, {12, 5, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(copy->Name(), "Star(Clone)");
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->GetBehaviour<Speed>()->seenInAwake, 3);
    EXPECT_EQ(copy->transform().LocalPosition(), Vector3(2, 5, 0));
    EXPECT_NE(copy->Find("Glow"), nullptr);
    EXPECT_EQ(Instantiate(parent), nullptr);  // not made by a prefab function
}

// Frame calls reach the behaviours whose type declares them, itself or through a base between it
// and Behaviour.
TEST(Lifecycle, FrameCallsDeclaredByABaseStillArrive) {
    struct Ticking : engine::Behaviour {
        int updates = 0, lateUpdates = 0, fixedUpdates = 0;
        void Update() override { ++updates; }
        void LateUpdate() override { ++lateUpdates; }
        void FixedUpdate() override { ++fixedUpdates; }
    };
    struct Derived : Ticking {
        void Start() override {}
    };
    engine::HeadlessRunner run;
    auto* ticking = engine::SceneObject::Create("a")->AddBehaviour<Derived>();
    run.Step(10);
    EXPECT_EQ(ticking->updates, 10);
    EXPECT_EQ(ticking->lateUpdates, 10);
    EXPECT_GT(ticking->fixedUpdates, 5);
    static_assert(engine::FrameCallsOf<Derived>() == engine::kAllFrameCalls);
    static_assert(engine::FrameCallsOf<engine::Behaviour>() == 0);
}
