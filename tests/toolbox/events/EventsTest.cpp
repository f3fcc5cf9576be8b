/*
 * Raises event channels and checks which responses run, how often and in what order. Listeners
 * built on scene objects append "name.tag" strings to a shared list, while other tests register
 * plain responses on a channel and count their runs. Variables are tested as a source of raises,
 * and the singleton base through the frames and log of the fixture's runner. Objects are destroyed
 * or switched off midway to show that they leave their channels or give up their instance.
 */
#include <gtest/gtest.h>

#include "platform/engine/HeadlessRunner.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEventListener.h"
#include "toolbox/events/Singleton.h"
#include "toolbox/events/Variables.h"

using namespace Norra::Toolbox;
using engine::BuildScope;
using engine::SceneObject;

namespace {
struct EventsFixture : ::testing::Test {
    std::vector<std::string> calls;
    engine::HeadlessRunner run;

    GameEventListener* MakeListener(const std::string& name, std::vector<GameEvent*> events, bool pre, bool normal,
                                    bool post) {
        // The scope stays open until the return, so the channels and responses are all set inside
        // it; the tests find the listener on its channels only after this function is done.
        BuildScope scope;
        auto* l = SceneObject::Create(name)->AddBehaviour<GameEventListener>();
        l->Events = std::move(events);
        auto add = [&](GameResponse& r, const std::string& tag) {
            // The name and tag are captured by value because the response runs long after this
            // function has returned; the outer lambda may use references since it is called only
            // here.
            r.AddConfigured(l, [this, name, tag] { calls.push_back(name + "." + tag); });
        };
        if (pre) add(l->PreEventResponse, "pre");
        if (normal) add(l->Response, "normal");
        if (post) add(l->PostEventResponse, "post");
        // A call added by code never makes an empty response join.
        if (!pre) l->PreEventResponse.AddListener([this, name] { calls.push_back(name + ".code"); });
        return l;
    }
};
}  // namespace

TEST_F(EventsFixture, ListsRunPreNormalPostEachFromLastToFirst) {
    auto* e = engine::Assets::Create<GameEvent>("onTap");
    MakeListener("A", {e}, true, true, false);
    MakeListener("B", {e}, false, true, true);
    EXPECT_EQ(e->PreEventListenerCount(), 1);  // B's pre response has only a code call
    e->Invoke();
    // The pre list holds only A. The normal list holds A then B and is walked backwards, giving B
    // then A. The post list holds only B. "B.code" is absent because B's pre response never
    // joined.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.pre", "B.normal", "A.normal", "B.post"}));
}

TEST_F(EventsFixture, ListenerOnTwoChannelsAnswersBothAndDisablingLeavesBoth) {
    auto* a = engine::Assets::Create<GameEvent>("a");
    auto* b = engine::Assets::Create<GameEvent>("b");
    auto* l = MakeListener("L", {a, b}, false, true, false);
    a->Invoke();
    b->Invoke();
    EXPECT_EQ(calls.size(), 2u);
    l->SetEnabled(false);
    a->Invoke();
    b->Invoke();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(a->ListenerCount() + b->ListenerCount(), 0);
}

TEST_F(EventsFixture, DuplicateRegistrationsRunTwiceAndUnregisterRemovesOne) {
    GameEvent e;
    int n = 0;
    GameResponse r;
    r.AddListener([&] { ++n; });
    e.RegisterListener(&r);
    // The same pointer is stored twice, so one raise adds 2. Unregistering drops a single entry,
    // and the next raise takes n from 2 to 3.
    e.RegisterListener(&r);
    e.Invoke();
    EXPECT_EQ(n, 2);
    e.UnregisterListener(&r);
    e.Invoke();
    EXPECT_EQ(n, 3);
    GameResponse other;
    e.UnregisterListener(&other);  // not registered: nothing happens
    e.RegisterListener(nullptr);   // null entries are skipped
    e.Invoke();
    EXPECT_EQ(n, 4);
}

TEST_F(EventsFixture, ResponseUnregisteringOthersDuringARaiseWalksASnapshot) {
    GameEvent e;
    GameResponse first, second;
    int firstRuns = 0;
    first.AddListener([&] { ++firstRuns; });
    second.AddListener([&] {
        e.UnregisterListener(&first);
        e.UnregisterListener(&second);
    });
    e.RegisterListener(&first);
    e.RegisterListener(&second);
    e.Invoke();  // second runs first and clears the list; the snapshot still reaches first
    EXPECT_EQ(firstRuns, 1);
    // The list is empty by now, so this raise reaches nobody and the count stays at 1.
    e.Invoke();
    EXPECT_EQ(firstRuns, 1);
}

TEST_F(EventsFixture, TypedChannelsCallListenersInReverseOrderWithTheirLocation) {
    auto* score = engine::Assets::Create<IntGameEvent>("onScore");
    std::vector<std::string> got;
    auto make = [&](const char* name) {
        BuildScope scope;
        auto* root = SceneObject::Create("Canvas");
        auto* l = SceneObject::Create(name, root)->AddBehaviour<IntGameEventListener>();
        l->events = {score};
        // The name is captured as a pointer, which holds because make is called with string
        // literals; got is a local that outlives the raises below.
        l->response.AddConfigured(l, [&got, name](int v) { got.push_back(std::string(name) + std::to_string(v)); });
        return l;
    };
    make("A");
    auto* b = make("B");
    score->Invoke(7);
    EXPECT_EQ(got, (std::vector<std::string>{"B7", "A7"}));
    // Locations are listed in registration order, so B is at index 1 although it is called first.
    EXPECT_EQ(score->AssetLocations()[1], "Untitled/Canvas/B");
    // Switching off the owning object is enough to take its listener off the channel; the listener
    // itself is not touched.
    b->Owner()->SetActive(false);
    EXPECT_EQ(score->ListenerCount(), 1);
    EXPECT_EQ(score->AssetLocations(), (std::vector<std::string>{"Untitled/Canvas/A"}));
}

TEST_F(EventsFixture, VariablesRaiseOnEverySetAndIntStartsAtMinusOne) {
    auto* changed = engine::Assets::Create<GameEvent>("changed");
    int raised = 0;
    GameResponse r;
    r.AddListener([&] { ++raised; });
    changed->RegisterListener(&r);
    auto* flag = engine::Assets::Create<BooleanVariable>("flag", [&](BooleanVariable& v) {
        v.boolValue = true;
        v.onValueChanged = changed;
    });
    // The flag is already true, yet setting it raises the channel; Toggle raises it again, which
    // makes 2.
    flag->SetValue(true);
    flag->Toggle();
    EXPECT_FALSE(flag->Value());
    EXPECT_EQ(raised, 2);
    // The configured 12 is not what Value gives at the start: it reads -1 until SetValue stores
    // something.
    auto* count = engine::Assets::Create<IntVariable>("count", [](IntVariable& v) { v.intValue = 12; });
    EXPECT_EQ(count->Value(), -1);
    count->SetValue(3);  // no channel: only stores
    EXPECT_EQ(count->Value(), 3);
}

namespace {
struct Loader : Singleton<Loader> {};
}  // namespace

TEST_F(EventsFixture, SecondSingletonIsDestroyedWithItsObjectAndTheFirstStays) {
    auto* first = SceneObject::Create("first")->AddBehaviour<Loader>();
    // A Ref can be tested after its object is destroyed, which a raw pointer would not allow.
    engine::Ref<SceneObject> second(SceneObject::Create("second"));
    second->AddBehaviour<Loader>();
    EXPECT_EQ(Loader::Instance(), first);
    EXPECT_TRUE(run.Logs().Contains("Trying to create a second instance of (anonymous namespace)::Loader"));
    run.Step(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Loader::Instance(), first);
    engine::Destroy(first->Owner());
    run.Step(1);
    // A non-null start value shows that a failed TryGetInstance writes null to its argument. The
    // pointer is only compared, never followed.
    Loader* out = reinterpret_cast<Loader*>(1);
    EXPECT_FALSE(Loader::InstanceExists());
    EXPECT_FALSE(Loader::TryGetInstance(out));
    EXPECT_EQ(out, nullptr);
}
