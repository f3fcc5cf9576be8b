/*
 * Checks when routines and invokes resume, and what stops them, by stepping a HeadlessRunner a
 * known number of frames. A Host owns the work; WaitThen or a small coroutine lambda records the
 * frame or the step it reached, and the test compares that with the frames it stepped.
 * StartRoutine runs the body at once up to its first wait, so the counts include work done before
 * any step.
 */
#include <gtest/gtest.h>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {
struct Host : Behaviour {};
constexpr InvokeName kLater{"Later"};
constexpr InvokeName kTick{"Tick"};

Host* MakeHost(const char* name = "host") { return SceneObject::Create(name)->AddBehaviour<Host>(); }

// The wait is a by-value parameter, so it lives in the coroutine frame while the routine is
// suspended. frameSeen is a plain pointer and must outlive the routine; a value left at -1 means
// the wait never ended.
Routine WaitThen(detail::WaitAwaiter wait, long long* frameSeen) {
    co_await std::move(wait);
    *frameSeen = Time::FrameCount();
}
}  // namespace

TEST(Routines, GameTimeWaitsStandStillUnderTimeScaleZeroRealTimeWaitsDoNot) {
    HeadlessRunner run;  // 60 fps
    Host* h = MakeHost();
    long long game = -1, real = -1;
    Time::SetTimeScale(0);
    h->StartRoutine(WaitThen(WaitSeconds(0.5f), &game));
    h->StartRoutine(WaitThen(WaitSecondsRealtime(0.5f), &real));
    run.AdvanceSeconds(1.0);
    EXPECT_EQ(game, -1);
    // Half a second at 60 frames a second is 30 frames; the upper bound leaves room for rounding.
    EXPECT_GE(real, 30);
    EXPECT_LE(real, 32);
    // No game time passed at scale 0, so the full 0.5 s is still to go: 0.25 s at double speed, or
    // 15 frames.
    Time::SetTimeScale(2);  // half a second of game time in a quarter second
    long long before = Time::FrameCount();
    run.AdvanceSeconds(0.3);
    EXPECT_GE(game - before, 15);
    EXPECT_LE(game - before, 16);
}

TEST(Routines, FrameAndConditionWaits) {
    HeadlessRunner run;
    Host* h = MakeHost();
    long long next = -1, until = -1, whileDone = -1, now = Time::FrameCount();
    bool flag = false;
    h->StartRoutine(WaitThen(NextFrame(), &next));
    h->StartRoutine(WaitThen(WaitUntil([&] { return flag; }), &until));
    h->StartRoutine(WaitThen(WaitWhile([&] { return !flag; }), &whileDone));
    run.Step(1);
    EXPECT_EQ(next, now + 1);
    run.Step(3);
    EXPECT_EQ(until, -1);
    flag = true;
    run.Step(1);
    // 1 + 3 + 1 frames: both conditions end their wait in the first frame stepped after the flag
    // changes.
    EXPECT_EQ(until, now + 5);
    EXPECT_EQ(whileDone, now + 5);
}

TEST(Routines, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
    std::vector<std::string> order;
    HeadlessRunner run;
    struct Late : Behaviour {
        std::vector<std::string>* order;
        void LateUpdate() override { order->push_back("late"); }
    };
    auto* l = SceneObject::Create("l")->AddBehaviour<Late>();
    l->order = &order;
    // Takes the vector as a parameter, which is copied into the coroutine frame. A capture would
    // live in the lambda object, which would then have to outlast the routine.
    auto routine = [](std::vector<std::string>* o) -> Routine {
        co_await EndOfFrame();
        o->push_back("end");
        co_await EndOfFrame();
        o->push_back("end2");
    };
    run.Step(1);
    l->StartRoutine(routine(&order));
    run.Step(2);
    // The first "late" is from the step before the routine started; each later frame adds "late"
    // and then one resumed wait.
    EXPECT_EQ(order, (std::vector<std::string>{"late", "late", "end", "late", "end2"}));
}

TEST(Routines, NestedRoutinesAndExceptionsStopOnlyTheirRoutine) {
    HeadlessRunner run;
    Host* h = MakeHost("thrower");
    std::vector<int> steps;
    auto inner = [](std::vector<int>* s) -> Routine {
        s->push_back(2);
        co_await NextFrame();
        s->push_back(3);
    };
    auto outer = [inner](std::vector<int>* s) -> Routine {
        s->push_back(1);
        co_await inner(s);
        s->push_back(4);
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    };
    auto handle = h->StartRoutine(outer(&steps));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    run.Step(1);
    // The inner routine ends in this frame and the outer one goes on without waiting for another,
    // so 3 and 4 arrive together.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(handle.IsRunning());
    run.Step(1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(run.Logs().Count("routine failed"), 1);
    EXPECT_TRUE(run.Logs().Contains("'thrower'"));
}

TEST(Routines, StopWithDeactivationAndDestructionButInvokesOutliveDeactivation) {
    HeadlessRunner run;
    Host* h = MakeHost();
    int ticks = 0, invoked = 0;
    auto forever = [](int* t) -> Routine {
        while (true) {
            ++*t;
            co_await NextFrame();
        }
    };
    auto handle = h->StartRoutine(forever(&ticks));
    h->Invoke(kLater, [&] { ++invoked; }, 0.1f);
    run.Step(2);
    // One tick when started and one for each of the two steps.
    EXPECT_EQ(ticks, 3);
    h->Owner()->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(h->IsInvoking(kLater));
    run.AdvanceSeconds(0.2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(invoked, 1);
    EXPECT_FALSE(h->IsInvoking(kLater));
    EXPECT_FALSE(h->StartRoutine(forever(&ticks)).IsRunning());  // inactive object: refused
    EXPECT_TRUE(run.Logs().Contains("inactive"));

    h->Owner()->SetActive(true);
    h->InvokeRepeating(kTick, [&] { ++invoked; }, 0.f, 0.1f);
    run.AdvanceSeconds(0.25);
    // One from the earlier Invoke, plus three repeats at 0, 0.1 and 0.2 s within the 0.25 s.
    EXPECT_EQ(invoked, 4);
    h->CancelInvoke(kTick);
    run.AdvanceSeconds(0.5);
    EXPECT_EQ(invoked, 4);
    auto again = h->StartRoutine(forever(&ticks));
    Destroy(h->Owner());
    // Destroy takes effect at the end of a frame, so one has to pass before the routine is gone.
    run.Step(1);
    EXPECT_FALSE(again.IsRunning());
}

TEST(Routines, ARoutineMayStopItself) {
    HeadlessRunner run;
    Host* h = MakeHost();
    int after = 0;
    auto self = [](Host* host, int* a) -> Routine {
        co_await NextFrame();
        // The routine is running here, not suspended, and destroying a coroutine in that state is
        // undefined behaviour. The stop must still hold at the next wait, which never resumes, so
        // the count stays 0.
        host->StopAllRoutines();
        co_await NextFrame();
        ++*a;
    };
    auto handle = h->StartRoutine(self(h, &after));
    run.Step(3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(after, 0);
}
