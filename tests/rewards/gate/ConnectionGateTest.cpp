/*
 * Checks when a player without a connection is let through and when the popup holds the waiting
 * action back. The fixture wires a real checker, popup and gate together, and replaces just the
 * ping and the background work. Channels and callbacks write their names into one journal, so a
 * comparison shows both what ran and in which order. Each test first lets the start-up check end,
 * by time-out or by an echo, and clears the journal before the step it examines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/HeadlessRunner.h"
#include "rewards/gate/ConnectionPopUpController.h"
#include "rewards/gate/InternetController.h"
#include "toolbox/internet/InternetChecker.h"

using engine::SceneObject;
using Norra::Toolbox::GameEvent;
using Norra::Toolbox::InternetChecker;

namespace {

// An echo that answers while the test says the network is up.
struct SwitchPing final : Norra::Toolbox::PingProbe {
    // Holds a reference to the fixture's flag, so a ping that is already under way sees the
    // network come up.
    explicit SwitchPing(const bool& up) : up(up) {}
    bool IsDone() override { return up; }
    const bool& up;
};

struct Gate : ::testing::Test {
    engine::HeadlessRunner run;
    bool networkUp = false;
    rewards::PlayerTokenData* tokens = nullptr;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Norra::Toolbox::GameResponse>> responses;
    InternetChecker* checker = nullptr;
    rewards::InternetController* gate = nullptr;
    rewards::ConnectionPopUpController* popUp = nullptr;

    GameEvent* Channel(const std::string& name) {
        auto* channel = engine::Assets::Create<GameEvent>(name);
        // Each response lives behind its own pointer because the channel keeps its address, which
        // has to stay the same when the vector grows.
        auto& r = responses.emplace_back(std::make_unique<Norra::Toolbox::GameResponse>());
        r->AddListener([this, name] { journal.push_back(name); });
        channel->RegisterListener(r.get());
        return channel;
    }

    void SetUp() override {
        // The device reports a network in all these tests, so being offline here means that no
        // ping is answered.
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::BuildScope scope;
        checker = SceneObject::Create("InternetChecker")->AddBehaviour<InternetChecker>();
        checker->pingFactory = [this](const std::string&) { return std::make_unique<SwitchPing>(networkUp); };
        // The job is dropped without running, which leaves the ping, or a test that sets the flag
        // itself, to decide the ping result.
        checker->runInBackground = [](std::function<void()>) {};  // no time query
        auto* root = SceneObject::Create("Popup");
        popUp = root->AddBehaviour<rewards::ConnectionPopUpController>();
        popUp->onStopGameplay = Channel("onStopGameplay");
        popUp->onContinueGameplay = Channel("onContinueGameplay");
        popUp->noConnectPanel = SceneObject::Create("NoConnectPanel", root);
        popUp->blackCanvasBG = SceneObject::Create("BlackBG", root);
        popUp->CloseNoConnectionPopUp();
        gate = SceneObject::Create("InternetController")->AddBehaviour<rewards::InternetController>();
        gate->connectionPopUpController = popUp;
        tokens = engine::Assets::Create<rewards::PlayerTokenData>("PlayerTokenData");
        tokens->SetPlayerTokenType(rewards::TokenType::play_to_earn);
        gate->playerTokenData = tokens;
    }
    // Lets the start-up check run out (1 s without answers).
    void SettleFirstCheck() {
        // 1.2 s is a little more than the one second a check waits, so it has ended by now.
        // Clearing the journal drops what the set-up raised.
        run.AdvanceSeconds(1.2);
        journal.clear();
    }
    std::function<void()> Action(std::string name) {
        return [this, name] { journal.push_back(name); };
    }
};

TEST_F(Gate, AnOrganicPlayerOfflineGoesThroughAtOnce) {
    tokens->SetPlayerTokenType(rewards::TokenType::organic);
    SettleFirstCheck();
    ASSERT_FALSE(checker->connectionInfo.HasPingResult());
    gate->CheckConnectionByPlayerToken(Action("action"), Action("fail"));
    // The action ran inside the call, with no onStopGameplay and no fail callback, although there
    // was no ping result.
    EXPECT_EQ(journal, (std::vector<std::string>{"action"}));
    EXPECT_FALSE(popUp->IsOpen());
}

TEST_F(Gate, APlayToEarnPlayerWaitsAtThePopupUntilARetryTapFindsTheNetwork) {
    SettleFirstCheck();
    gate->CheckConnectionByPlayerToken(Action("action"), Action("fail"));
    // The gameplay is stopped before the fail callback is called, and the action itself is kept
    // for later.
    EXPECT_EQ(journal, (std::vector<std::string>{"onStopGameplay", "fail"}));
    EXPECT_TRUE(popUp->IsOpen());
    EXPECT_TRUE(popUp->blackCanvasBG->ActiveSelf());

    // A tap before any check succeeded: nothing visible, another check starts.
    run.AdvanceSeconds(1.2);
    // The 1.2 s before this tap outlast a check begun by the request, so the isChecking seen below
    // belongs to the tap.
    popUp->OnRetryButtonClicked();
    EXPECT_TRUE(popUp->IsOpen());
    EXPECT_TRUE(checker->isChecking);

    networkUp = true;
    // The echo fills in the ping result but does not run the waiting action; that takes the next
    // tap.
    run.Step(2);  // the running check now hears its echo
    ASSERT_TRUE(checker->connectionInfo.HasPingResult());
    journal.clear();
    popUp->OnRetryButtonClicked();
    // The action runs before the gameplay continues, so anything it prepares is in place by then.
    EXPECT_EQ(journal, (std::vector<std::string>{"action", "onContinueGameplay"}));
    EXPECT_FALSE(popUp->IsOpen());
    EXPECT_FALSE(popUp->blackCanvasBG->ActiveSelf());
}

TEST_F(Gate, ASecondRequestWhileShownReplacesTheWaitingAction) {
    SettleFirstCheck();
    // The fail callback is optional, and without one the journal shows just the channel.
    gate->CheckConnectionByPlayerToken(Action("first"));
    gate->CheckConnectionByPlayerToken(Action("second"));
    // Gameplay is stopped once for each request, although the popup was already open for the
    // second.
    EXPECT_EQ(journal, (std::vector<std::string>{"onStopGameplay", "onStopGameplay"}));
    checker->connectionInfo.SetHasPingResult(true);  // as a network-time answer sets it
    journal.clear();
    popUp->OnRetryButtonClicked();
    // The popup keeps one waiting action, so "first" is lost and never runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "onContinueGameplay"}));
}

TEST_F(Gate, AWorkingConnectionOpensTheGateForAPlayToEarnPlayer) {
    networkUp = true;
    run.Step(2);  // the start-up check succeeds
    ASSERT_TRUE(checker->connectionInfo.HasPingResult());
    journal.clear();
    gate->CheckConnectionByPlayerToken(Action("action"));
    // With a ping result at hand the action runs at once, and no onStopGameplay shows that the
    // popup was passed by.
    EXPECT_EQ(journal, (std::vector<std::string>{"action"}));
    EXPECT_TRUE(gate->RetryConnection());
}

}  // namespace
