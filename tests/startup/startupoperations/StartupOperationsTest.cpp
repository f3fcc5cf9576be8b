/*
 * Tests the operations that a start of the app runs through: the privacy question, the consent
 * question, the SDK start and the online services. The privacy tests run a real sequence from a
 * first scene and restart the world to see what survives on disk, while the others drive one
 * operation or behaviour directly. In each group the main point is when an operation completes:
 * some wait for an outside call to Complete(), and a finished one must not count twice.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "platform/services/FakeOnlineServices.h"
#include "platform/services/Services.h"
#include "startup/operations/MasterSceneOperationController.h"
#include "state/Policies.h"
#include "startup/startupoperations/ConsentPopupOperation.h"
#include "startup/startupoperations/OnlineServicesInitializer.h"
#include "startup/startupoperations/PrivacyPolicyPopupOperation.h"
#include "startup/startupoperations/SdkOperation.h"
#include "toolbox/events/GameEventListener.h"

using engine::SceneManager;
using engine::SceneObject;
using startup::Policies;

namespace {

constexpr const char* kFirst = "Scenes/First";
constexpr const char* kPrivacy = "Scenes/PrivacyPolicyPopup";
constexpr const char* kConsent = "Scenes/ConsentPopup";

bool Loaded(const char* path) { return SceneManager::GetSceneByPath(path) != nullptr; }

// World for the privacy and consent tests. StartApp() comes first in a test, as it fills the
// policies and privacy pointers that Accept() uses, and Restart() fills them again for the new
// world.
struct StartupOperations : ::testing::Test {
    std::vector<std::string> loaded;  // outlives the world
    engine::HeadlessRunner run;
    Policies* policies = nullptr;
    startup::PrivacyPolicyPopupOperation* privacy = nullptr;
    int sequenceCompletions = 0;

    // A first scene whose self-starting sequence holds the privacy question alone.
    void StartApp() {
        for (const char* path : {kPrivacy, kConsent})
            SceneManager::Register(path, [](engine::Scene& s) { SceneObject::CreateIn(s, "Popup"); });
        SceneManager::SceneLoaded().AddListener([this](engine::Scene* s) { loaded.push_back(s->Name()); });
        // Fetched anew on every start, so that after a restart the test works with the new world's
        // object and not with a pointer from the old one.
        policies = engine::Assets::GetOrCreate<Policies>("Policies");
        policies->Init();
        // Reset before the scene is loaded, because with an answer already stored the sequence can
        // complete during the start itself. A later reset would wipe out that completion.
        sequenceCompletions = 0;
        SceneManager::Register(kFirst, [this](engine::Scene& s) {
            privacy = SceneObject::CreateIn(s, "PrivacyPolicy")->AddBehaviour<startup::PrivacyPolicyPopupOperation>();
            privacy->policies = policies;
            privacy->privacyPolicyScene = {kPrivacy};
            auto* master = SceneObject::CreateIn(s, "Startup")->AddBehaviour<startup::MasterSceneOperationController>();
            master->operations = {privacy};
            master->onComplete.AddListener([this] { ++sequenceCompletions; });
        });
        SceneManager::LoadScene(kFirst);
        run.Step();
    }
    // What the popup's accept button and the scene's wiring do.
    void Accept() {
        // The answer is stored before the operation completes, so whatever runs on completion
        // already finds it accepted. The two steps afterwards give the popup scene time to unload.
        policies->SetIsAccepted(true);
        privacy->Complete();
        run.Step(2);
    }
    // A new start on the same data folder. StartApp() adds its scene listener again, so the list
    // would hold "First" twice if the listener of the previous world were still connected.
    void Restart() {
        run.Restart();
        loaded.clear();
        StartApp();
    }
};

TEST_F(StartupOperations, PrivacyPopupOnFirstStartUntilAcceptedThenNeverAgain) {
    StartApp();
    EXPECT_TRUE(Loaded(kPrivacy));
    EXPECT_EQ(sequenceCompletions, 0);
    // Thirty more frames without an answer: passing time alone must not end the sequence.
    run.Step(30);
    EXPECT_EQ(sequenceCompletions, 0);  // it waits for the player

    Accept();
    EXPECT_EQ(sequenceCompletions, 1);
    EXPECT_FALSE(Loaded(kPrivacy));

    Restart();
    EXPECT_EQ(sequenceCompletions, 1);  // inside its own Begin
    // The exact list shows that the popup scene was not loaded even for a moment, which a check
    // with Loaded() at the end could not tell.
    EXPECT_EQ(loaded, (std::vector<std::string>{"First"}));
}

// The counterpart of the test above: without Accept() nothing counts as answered, so the next
// start shows the popup and holds the sequence again.
TEST_F(StartupOperations, AStartQuitBeforeAcceptingAsksAgain) {
    StartApp();
    Restart();
    EXPECT_TRUE(Loaded(kPrivacy));
    EXPECT_EQ(sequenceCompletions, 0);
}

// A damaged answers file is kept aside and the player is asked again, rather than anything
// crashing or the question being skipped.
TEST_F(StartupOperations, ADamagedAnswersFileIsKeptAsideAndThePrivacyQuestionComesBack) {
    StartApp();
    Accept();
    for (const std::string damage : {"not base64 at all", "", "QUJD"}) {
        run.Restart();
        // Written after the restart and before StartApp(), so the new world's Init() meets the
        // damaged content. The temporary stream closes at the end of the statement, which puts the
        // bytes in the file before anything reads it.
        std::ofstream(run.DataDir() / "policies.zub", std::ios::binary | std::ios::trunc) << damage;
        loaded.clear();
        StartApp();
        EXPECT_TRUE(Loaded(kPrivacy)) << damage;
        EXPECT_EQ(sequenceCompletions, 0) << damage;
        EXPECT_EQ(policies->HasUserConsent(), Policies::ConsentNeverAsked);
        // Accepting again gives every round the same beginning, an accepted answer on disk. If the
        // popup comes back in the next round, the damage is the reason.
        Accept();
    }
    int keptAside = 0;
    // Compares only the beginning of the name, so that several kept copies with different endings
    // are each counted.
    for (const auto& entry : std::filesystem::directory_iterator(run.DataDir()))
        keptAside += entry.path().filename().string().starts_with("policies.zub.unreadable") ? 1 : 0;
    EXPECT_GE(keptAside, 2);  // the empty file may read as none
}

TEST_F(StartupOperations, ConsentPopupOnlyWhileNeverAskedAndNeverCompletesByItself) {
    StartApp();
    struct Case {
        int stored;
        bool popup;
    };
    // Of the three stored values only -1 opens the popup; 0 and 1 both keep it away.
    for (const Case c : {Case{-1, true}, Case{0, false}, Case{1, false}}) {
        policies->SetHasUserConsent(c.stored);
        // A fresh operation for each case, begun by hand rather than by a sequence, so no
        // completion from an earlier case can be counted here.
        auto* consent = SceneObject::Create("Consent")->AddBehaviour<startup::ConsentPopupOperation>();
        consent->policies = policies;
        consent->consentPopupScene = {kConsent};
        int completions = 0;
        consent->onComplete.AddListener([&] { ++completions; });
        consent->Begin();
        run.Step(30);
        EXPECT_EQ(Loaded(kConsent), c.popup) << c.stored;
        // Holds for the cases without a popup too: finding a stored answer does not complete the
        // operation, it still waits for the call below.
        EXPECT_EQ(completions, 0) << c.stored;

        consent->Complete();  // from the channel that the mediation layer raises with the answer
        run.Step(2);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(Loaded(kConsent));
        // The listener refers to this round's local counter, so the operation is destroyed with
        // the round.
        engine::Destroy(consent->Owner());
    }
}

// One SDK operation between two event channels. Begin() raises the trigger channel, the ready
// channel answers, and the listener's response calls Complete(). The runner is declared first
// because members are initialised in order and the two channels are created right after it.
struct SdkOperationTest : ::testing::Test {
    engine::HeadlessRunner run;
    Norra::Toolbox::GameEvent* trigger = engine::Assets::Create<Norra::Toolbox::GameEvent>("onTriggerSdkInit");
    Norra::Toolbox::GameEvent* ready = engine::Assets::Create<Norra::Toolbox::GameEvent>("onAllRemoteDataSet");
    startup::SdkOperation* operation = nullptr;
    int triggered = 0, completions = 0;
    Norra::Toolbox::GameResponse onTrigger;

    void SetUp() override {
        onTrigger.AddListener([this] { ++triggered; });
        trigger->RegisterListener(&onTrigger);
        engine::BuildScope scope;
        SceneObject* object = SceneObject::Create("Services");
        auto* listener = object->AddBehaviour<Norra::Toolbox::GameEventListener>();
        listener->Events = {ready};
        listener->SetEnabled(false);  // the operation enables it
        operation = object->AddBehaviour<startup::SdkOperation>();
        operation->triggerSdkInit = trigger;
        operation->sdkInitListener = listener;
        // Closes the loop in place of the scene's wiring: ready reaches the listener, the listener
        // completes the operation, and the operation raises the completions counter.
        listener->Response.AddConfigured(operation, [this] { operation->Complete(); });
        operation->onComplete.AddListener([this] { ++completions; });
    }
};

TEST_F(SdkOperationTest, ListensOnlyFromBeginAndCountsOneCompletion) {
    run.Step();
    ready->Invoke();  // before Begin: not heard
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(ready->ListenerCount(), 0);

    // One call does both jobs: it raises the trigger once and connects the listener, which takes
    // the count on the ready channel from 0 to 1.
    operation->Begin();
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(completions, 0);  // still waiting for the channel
    EXPECT_EQ(ready->ListenerCount(), 1);

    ready->Invoke();
    EXPECT_EQ(completions, 1);
    // Completion disconnects the listener again. That is why the second answer below finds nobody
    // and the counter stays at 1.
    EXPECT_EQ(ready->ListenerCount(), 0);
    ready->Invoke();  // a late second answer (a fetch that ends after its time-out)
    EXPECT_EQ(completions, 1);
}

// The trigger is optional. Without it Begin() raises nothing but still listens, so an answer
// started from elsewhere completes the operation.
TEST_F(SdkOperationTest, WithNoTriggerItOnlyWaits) {
    operation->triggerSdkInit = nullptr;
    operation->Begin();
    EXPECT_EQ(triggered, 0);
    ready->Invoke();
    EXPECT_EQ(completions, 1);
}

// Runs once for success and once for failure, each in its own world, so the log counts of one
// round don't reach the next.
TEST(OnlineServicesInitializer, InitialisesInTheBackgroundAndLogsTheAnswerOnTheMainThread) {
    for (const std::string error : {"", "no network"}) {
        engine::HeadlessRunner run;
        auto& online = services::Services::Install<services::FakeOnlineServices>();
        online.error = error;
        SceneObject::Create("OnlineServices")->AddBehaviour<startup::OnlineServicesInitializer>();
        run.Step();  // Start asks
        // The request has gone out after the first frame, yet nothing is logged. The answer
        // appears only after the second step, on the main thread.
        EXPECT_EQ(online.Calls(), (std::vector<std::string>{"Initialize production"}));
        EXPECT_FALSE(run.Logs().Contains("[OnlineServices]"));
        run.Step();
        EXPECT_EQ(run.Logs().Contains("[OnlineServices] Initialized success"), error.empty());
        // A failure must be logged as exactly one error, and a success as none.
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), error.empty() ? 0 : 1);
        EXPECT_EQ(run.Logs().Contains("[OnlineServices] no network"), !error.empty());
    }
}

}  // namespace
