// The start-up as a new player meets it: the game's title alone for a moment, the privacy question, the consent question where
// consent rules apply, the services, then the banner and the menu; and a later start that goes
// straight through.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "app/scenes/AdAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"
#include "platform/services/FakeAdMediation.h"
#include "platform/services/DesktopCompanionApp.h"
#include "platform/services/FakeAndroidBridge.h"
#include "platform/services/Services.h"
#include "platform/ui/UISystem.h"
#include "startup/operations/LoadingOperationController.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

using engine::SceneManager;

namespace {

struct StartupFlow : ::testing::Test {
    std::vector<std::string> opened;  // scenes in the order they were loaded
    std::vector<std::string> marks;   // "Showed banner!" and the menu's load, in order
    engine::HeadlessRunner run;
    services::FakeAdMediation* sdk = nullptr;
    int sink = 0;

    ~StartupFlow() override { engine::Log::RemoveSink(sink); }

    // `sdkHangs`: the ad SDK never reports that it started (until the test releases it).
    void StartApp(int consentDialogState, bool sdkHangs = false) {
        sdk = &services::Services::Install<services::FakeAdMediation>();
        sdk->configuration.consentDialogState = consentDialogState;
        if (sdkHangs) sdk->HoldAnswers();
        app::RegisterScenes();
        opened.clear();
        marks.clear();
        SceneManager::SceneLoaded().AddListener([this](engine::Scene* s) {
            opened.push_back(s->Name());
            if (s->Path() == app::MainMenuScenePath) marks.push_back("menu loaded");
        });
        engine::Log::RemoveSink(sink);
        sink = engine::Log::AddSink([this](const engine::LogLine& l) {
            if (l.text == "Showed banner!") marks.push_back(l.text);
        }, true);
        SceneManager::LoadScene(app::FirstScenePath);
    }
    static bool Loaded(std::string_view path) { return SceneManager::GetSceneByPath(path) != nullptr; }
    static bool MenuInteractive() {
        auto* transition = startup::LevelTransitionController::Instance();
        return Loaded(app::MainMenuScenePath) && transition && !transition->blockImage->Enabled() &&
               ui::UISystem::Get().LocateButton("PlayBtn");
    }
    static bool Shown(const std::string& button) { return ui::UISystem::Get().LocateButton(button).has_value(); }
    // Steps until `done`; the game seconds it took, or the limit.
    double StepUntil(const std::function<bool()>& done, double limit = 20) {
        const double start = engine::Time::RealtimeSinceStartupAsDouble();
        while (!done() && engine::Time::RealtimeSinceStartupAsDouble() - start < limit) run.Step();
        return engine::Time::RealtimeSinceStartupAsDouble() - start;
    }
    void Press(const std::string& button) {
        auto where = ui::UISystem::Get().LocateButton(button);
        ASSERT_TRUE(where) << button << " is not shown";
        input::PushTap(input::Input::System(), *where);
        run.Step();
    }
    static startup::LoadingOperationController* Sequence() {
        return SceneManager::GetSceneByPath(app::FirstScenePath)
            ->Find(app::StartupObjectName)
            ->GetBehaviour<startup::LoadingOperationController>();
    }
    // The banner is shown once, after the mediation layer has made it.
    void ExpectBannerCreatedThenShown() const {
        const auto& calls = sdk->Calls();
        auto starts = [](const char* prefix) { return [prefix](const std::string& c) { return c.starts_with(prefix); }; };
        auto created = std::find_if(calls.begin(), calls.end(), starts("CreateBanner"));
        auto shown = std::find_if(calls.begin(), calls.end(), starts("ShowBanner"));
        EXPECT_TRUE(created < shown && shown != calls.end());
        EXPECT_EQ(sdk->CallCount("ShowBanner"), 1);
    }
    bool Opened(const std::string& name) const { return std::find(opened.begin(), opened.end(), name) != opened.end(); }
};

TEST_F(StartupFlow, FirstStartAcceptThenAgreeThenBannerAndMenuThenASecondStartAsksNothing) {
    StartApp(1);  // consent rules apply
    // The game's own title comes first, alone: no question and no companion hand-over yet.
    run.AdvanceSeconds(0.8);
    EXPECT_TRUE(SceneManager::GetSceneByPath(app::FirstScenePath)->Find("Splash/Title")->ActiveInHierarchy());
    EXPECT_FALSE(Loaded(app::PrivacyPolicyPopupScenePath));
    auto* companion = services::DesktopCompanionScreen::Find();
    EXPECT_FALSE(companion && companion->IsShown());
    EXPECT_LT(StepUntil([] { return Shown("AcceptBtn"); }), 0.4);
    run.AdvanceSeconds(2);  // the question waits for the player, the services wait for it
    EXPECT_TRUE(Shown("AcceptBtn"));
    EXPECT_FALSE(Loaded(app::ConsentPopupScenePath));
    EXPECT_FALSE(Loaded(app::MainMenuScenePath));
    EXPECT_FALSE(sdk->WasCalled("InitializeSdk"));
    EXPECT_EQ(Sequence()->DoneOperationCount(), 1);  // the title

    Press("AcceptBtn");
    EXPECT_LT(StepUntil([] { return Shown("AgreeBtn"); }), 1.0);
    EXPECT_FALSE(Loaded(app::PrivacyPolicyPopupScenePath));
    run.AdvanceSeconds(2);
    EXPECT_FALSE(Loaded(app::MainMenuScenePath));  // the menu waits for the answer
    EXPECT_EQ(Sequence()->DoneOperationCount(), 2);

    Press("AgreeBtn");
    EXPECT_LT(StepUntil(MenuInteractive), 2.0);
    EXPECT_EQ(marks, (std::vector<std::string>{"Showed banner!", "menu loaded"}));
    ExpectBannerCreatedThenShown();
    EXPECT_FALSE(Loaded(app::ConsentPopupScenePath));
    EXPECT_FALSE(Loaded(app::LoadingScenePath));
    EXPECT_EQ(Sequence()->DoneOperationCount(), 5);
    EXPECT_FLOAT_EQ(Sequence()->FillAmount(), 1.f);
    auto* policies = app::GetAdAssets().policies;
    EXPECT_TRUE(policies->IsAccepted());
    EXPECT_EQ(policies->HasUserConsent(), 1);

    run.Restart();
    StartApp(1);
    EXPECT_LT(StepUntil(MenuInteractive), 1.5);
    EXPECT_EQ(opened, (std::vector<std::string>{"First", "Loading", "MainMenu"}));
    ExpectBannerCreatedThenShown();
}

TEST_F(StartupFlow, WhereConsentRulesDoNotApplyOnlyThePrivacyQuestionIsAsked) {
    StartApp(2);
    StepUntil([] { return Shown("AcceptBtn"); });
    Press("AcceptBtn");
    EXPECT_LT(StepUntil(MenuInteractive), 1.5);
    EXPECT_FALSE(Opened("ConsentPopup"));
    EXPECT_EQ(app::GetAdAssets().policies->HasUserConsent(), -1);  // the player was not asked
    EXPECT_EQ(sdk->HasUserConsent(), true);
    ExpectBannerCreatedThenShown();
}

// The ad SDK never reports that it started: the start-up waits no longer than for the remote
// documents, the menu opens, and the banner shows once the formats come up after all.
TEST_F(StartupFlow, AnAdSdkThatNeverStartsDelaysTheMenuSevenSecondsAtMost) {
    app::GetAdAssets().policies->Init();
    app::GetAdAssets().policies->SetIsAccepted(true);
    StartApp(2, true);
    const double took = StepUntil(MenuInteractive, 30);
    EXPECT_GT(took, 6.5);
    EXPECT_LT(took, 9);
    EXPECT_TRUE(run.Logs().Contains("had no answer in 7"));
    EXPECT_TRUE(sdk->WasCalled("InitializeSdk"));
    EXPECT_FALSE(sdk->WasCalled("CreateBanner"));
    EXPECT_FALSE(sdk->WasCalled("ShowBanner"));
    sdk->ReleaseAnswers();
    run.Step(3);
    ExpectBannerCreatedThenShown();
}

TEST_F(StartupFlow, RefusedConsentIsNotAskedAgainAndAFirstStartAsksBothAgain) {
    StartApp(1);
    StepUntil([] { return Shown("AcceptBtn"); });
    Press("AcceptBtn");
    StepUntil([] { return Shown("RefuseBtn"); });
    Press("RefuseBtn");
    StepUntil(MenuInteractive);
    EXPECT_EQ(app::GetAdAssets().policies->HasUserConsent(), 0);

    run.Restart();
    StartApp(1);
    StepUntil(MenuInteractive);
    EXPECT_FALSE(Opened("PrivacyPolicyPopup"));
    EXPECT_FALSE(Opened("ConsentPopup"));
    EXPECT_EQ(app::GetAdAssets().policies->HasUserConsent(), 0);

    run.Restart();
    app::SetFirstStart(true);
    StartApp(1);
    app::SetFirstStart(false);
    StepUntil([] { return Shown("AcceptBtn"); });
    Press("AcceptBtn");
    EXPECT_LT(StepUntil([] { return Shown("AgreeBtn"); }), 1.0);
}

// The companion app is absent: the invitation (every start-up listed in 1, 3, 5, then every
// fifth) comes after the services and before the menu, which waits until it is closed.
TEST_F(StartupFlow, WithoutTheCompanionTheInvitationComesAtTheListedStartsBeforeTheMenu) {
    std::vector<int> invited;
    for (int start = 1; start <= 6; ++start) {
        if (start > 1) run.Restart();
        services::Services::Install<services::FakeAndroidBridge>();  // nothing installed
        auto* policies = app::GetAdAssets().policies;
        policies->Init();
        policies->SetIsAccepted(true);
        StartApp(2);
        StepUntil([] { return MenuInteractive() || Shown("PlumoCloseBtn"); });
        if (Shown("PlumoCloseBtn")) {
            invited.push_back(start);
            run.AdvanceSeconds(2);
            EXPECT_FALSE(Loaded(app::MainMenuScenePath)) << start;
            Press("PlumoCloseBtn");
        }
        EXPECT_LT(StepUntil(MenuInteractive), 1.5) << start;
    }
    EXPECT_EQ(invited, (std::vector<int>{1, 3, 5}));
}

}  // namespace
