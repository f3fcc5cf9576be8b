/*
 * Checks how ad outcomes reach the actions stored in the event handler, and what the ad info
 * record reports. A relay test stores actions that append their names to a shared list, raises an
 * event on the handler, then steps one frame so that the deferred run executes. The order of names
 * in that list shows when the action ran and which one was chosen. The last test needs no relay
 * and reads a record before and after it receives ad data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdEventHandler.h"
#include "ads/AdEventRaiser.h"
#include "state/AdvertisementInfo.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Routine.h"

using namespace ads;

namespace {
// Records what happened in which phase of the frame.
struct Probe : engine::Behaviour {
    // Must be set before the next frame, since both phase methods dereference it without a check.
    std::vector<std::string>* calls = nullptr;
    void Update() override { calls->push_back("update"); }
    void LateUpdate() override { calls->push_back("late"); }
};

// Members are built in declaration order, so the runner exists before the handler asset is
// created, and it is destroyed after the other members.
struct Relay : ::testing::Test {
    engine::HeadlessRunner run;
    std::vector<std::string> calls;
    AdEventHandler* handler = engine::Assets::Create<AdEventHandler>("AdEventHandler");

    Relay() {
        engine::SceneObject::Create("AdEventRaiser")->AddBehaviour<AdEventRaiser>();
        // One frame passes so that the raiser is up before a test raises anything.
        run.Step();
    }
    // The name is captured by value, but the action also holds the fixture's pointer, so it must
    // not run after the fixture is gone.
    AdAction Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};
}  // namespace

TEST_F(Relay, InterstitialRaisedTwiceInOneFrameRunsOnceAtEndOfFrameAndLogsTwice) {
    auto* probe = engine::SceneObject::Create("Probe")->AddBehaviour<Probe>();
    probe->calls = &calls;
    run.Step();
    // Drops what the probe recorded in its first frame, so that the comparison below covers
    // exactly one frame.
    calls.clear();
    handler->SetInterstitialCompletedAction(Record("done"));
    handler->RaiseInterstitialAdCompleteEvent();
    handler->RaiseInterstitialAdCompleteEvent();
    EXPECT_TRUE(calls.empty());  // nothing runs inside the raise
    run.Step();
    // The action comes after both phases, and once, although the event was raised twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "late", "done"}));
    EXPECT_EQ(run.Logs().Count("[AdEventHandler] Raise Interstitial completed action"), 2);
    // Running an action empties its slot, so a later raise cannot repeat it.
    EXPECT_FALSE(handler->HasInterstitialCompletedAction());
}

TEST_F(Relay, ActionIsReadWhenTheDeferredRunExecutes) {
    handler->SetInterstitialCompletedAction(Record("A"));
    handler->RaiseInterstitialAdCompleteEvent();
    // Replaces A between the raise and the deferred run. The raise holds no copy of the action, so
    // A is lost and B runs.
    handler->SetInterstitialCompletedAction(Record("B"));
    run.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(Relay, RewardedCompletionLeavesTheFailureActionStored) {
    handler->SetRewardedCompletedAction(Record("C"));
    handler->SetRewardedFailedAction(Record("F"));
    handler->RaiseRewardedAdCompleteEvent();
    run.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"C"}));
    // Completion empties its own slot and leaves the opposite outcome's slot alone.
    EXPECT_TRUE(handler->HasRewardedFailedAction());
    handler->RaiseRewardedAdFailedEvent();  // a later failure before any new show runs F
    run.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "F"}));
}

TEST_F(Relay, AbsentActionOnlyLogs) {
    handler->SetRewardedFailedAction(nullptr);
    handler->RaiseRewardedAdFailedEvent();
    run.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(run.Logs().Count("[AdEventHandler] Raise Rewarded failed action"), 1);
}

TEST_F(Relay, AnActionThatShowsTheNextAdKeepsItsNewAction) {
    handler->SetInterstitialCompletedAction([this] {
        calls.push_back("first");
        // Stores a new action while the old one is still running. The slot therefore has to be
        // emptied before the call, because emptying it afterwards would wipe out "second".
        handler->SetInterstitialCompletedAction(Record("second"));
    });
    handler->RaiseInterstitialAdCompleteEvent();
    run.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handler->HasInterstitialCompletedAction());
}

TEST(AdvertisementInfoTest, PropertiesWithAndWithoutAdInfo) {
    engine::HeadlessRunner run;
    AdvertisementInfo info;
    EXPECT_EQ(info.Cpm(), 0);
    EXPECT_EQ(info.Revenue(), 0);
    for (const std::string& text : {info.AdNetworkName(), info.AdFormat(), info.AdUnitIdentifier(), info.Placement()})
        EXPECT_EQ(text, "NotSet");
    EXPECT_EQ(info.AdTag(), "untagged");
    AdInfo ad;
    ad.revenue = 0.0025;
    ad.networkName = "HouseNet";
    ad.placement = "spin";
    info.SetAdInfo(ad);
    // Revenue is scaled by 100000: 0.0025 gives 250.
    EXPECT_DOUBLE_EQ(info.Cpm(), 250);
    EXPECT_EQ(info.AdNetworkName(), "HouseNet");
    EXPECT_EQ(info.Placement(), "spin");
}
