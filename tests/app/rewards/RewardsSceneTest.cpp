/*
 * Drives the rewards side of the game in-process on a headless runner: the invitation popup, the
 * hand-over of the player's identity from the companion app, the ad reports and the device
 * description behind them. The popup tests load a scene holding just the popup. The start-up tests
 * register the app's scenes, load the first one and let some seconds run, then read the shared
 * assets, the report sender and the log. The device description and the screen orientation are
 * process-wide state, so the fixture resets both and tests change them before the code that reads
 * them runs.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Scenes.h"
#include "app/rewards/RewardsAssets.h"
#include "app/rewards/RewardsScene.h"
#include "app/scenes/AdAssets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopAndroidBridge.h"
#include "platform/services/DesktopCompanionApp.h"
#include "platform/services/DesktopDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "rewards/PlumoAppRedirectionPopup.h"
#include "rewards/PlumoPostRequestSender.h"

using engine::SceneManager;

namespace {

// Records the pause calls the app receives.
struct PauseRecorder : engine::Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// The destructor body runs before the members go, so the resets happen while the runner and the
// fake browser are both alive. The browser is declared after the runner and is therefore destroyed
// first.
struct RewardsScene : ::testing::Test {
    engine::HeadlessRunner run;
    testsupport::FakeBrowser browser;

    RewardsScene() {
        services::DesktopDevice::Reset();
    }
    ~RewardsScene() override {
        services::DesktopDevice::Reset();
        // The orientation lives outside the fixture object, so the landscape test could otherwise
        // pass its setting on to the next test in the process.
        engine::Screen::State().orientation = engine::ScreenOrientation::Portrait;
    }
    // Returns the popup's root after one frame has run. The builder lambda fills root while the
    // scene is being built, so the pointer is read after the load and the step.
    engine::SceneObject* BuildPopup() {
        engine::SceneObject* root = nullptr;
        SceneManager::Register("Scenes/Popup", [&](engine::Scene& scene) { root = app::AddPlumoAppRedirectionPopup(scene); });
        SceneManager::LoadScene("Scenes/Popup");
        run.Step();
        return root;
    }
    // The tap is queued at the button's current position and the step lets the UI take it. A
    // failed ASSERT_TRUE returns from Press alone: the calling test carries on, so its later
    // expectations may fail as a consequence.
    void Press(const std::string& button) {
        auto where = ui::UISystem::Get().LocateButton(button);
        ASSERT_TRUE(where) << button << " is not shown";
        input::PushTap(input::Input::System(), *where);
        run.Step();
    }
    // The first scene with a recorder of pauses, run for `seconds`.
    PauseRecorder* StartApp(double seconds) {
        app::RegisterScenes();
        SceneManager::LoadScene(app::FirstScenePath);
        // The scene has to be up before GetSceneByPath looks it up. The recorder joins after this
        // frame, so it reports pauses from here on.
        run.Step();
        auto* recorder = engine::SceneObject::CreateIn(*SceneManager::GetSceneByPath(app::FirstScenePath), "Recorder")
                             ->AddBehaviour<PauseRecorder>();
        run.AdvanceSeconds(seconds);
        return recorder;
    }
};

TEST_F(RewardsScene, ThePopupTellsTheOfferAndClosesOrSendsThePlayerToTheStore) {
    engine::SceneObject* root = BuildPopup();
    auto* popup = root->GetBehaviour<rewards::PlumoAppRedirectionPopup>();
    auto* canvas = root->GetBehaviour<ui::Canvas>();
    EXPECT_EQ(popup->titleText->Text(), "Do you want to earn money while playing Chroma Climb?");
    EXPECT_EQ(popup->descriptionText->Text(),
              "Download Plumo Rewards now to earn by playing Chroma Climb and similar multiple games.");
    // Hidden means a disabled canvas on an object that stays in the scene, which is why the tests
    // can hold on to the popup across opening and closing.
    EXPECT_FALSE(canvas->Enabled());

    const app::RewardsAssets assets = app::GetRewardsAssets();
    int hidden = 0;
    Norra::Toolbox::GameResponse onHide;
    onHide.AddListener([&] { ++hidden; });
    // The channel is given the address of a local, so it has to be unregistered before onHide goes
    // out of scope. The checks in between are non-fatal, and a failed Press comes back to this
    // body, so the last line is still reached.
    assets.onPlumoAppRedirectionPopupHide->RegisterListener(&onHide);
    assets.onOpenPlumoAppRedirectionPopup->Invoke();
    EXPECT_TRUE(canvas->Enabled());
    Press("PlumoCloseBtn");
    EXPECT_FALSE(canvas->Enabled());
    EXPECT_EQ(hidden, 1);

    assets.onOpenPlumoAppRedirectionPopup->Invoke();
    Press("PlumoRedirectBtn");
    // The whole list is compared: exactly one address, so the earlier press on the close button
    // must have opened nothing.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{engine::Config::GetString("/rewards/storeLink")}));
    EXPECT_TRUE(engine::Application::IsQuitting());
    assets.onPlumoAppRedirectionPopupHide->UnregisterListener(&onHide);
}

TEST_F(RewardsScene, ALandscapeScreenTurnsThePopupsFrame) {
    // Set ahead of BuildPopup because the layout is checked after a single frame, with no later
    // turn of the screen.
    engine::Screen::State().orientation = engine::ScreenOrientation::LandscapeLeft;
    auto* popup = BuildPopup()->GetBehaviour<rewards::PlumoAppRedirectionPopup>();
    EXPECT_EQ(popup->contentOuter->SizeDelta(), (engine::Vector2{1240, 940}));
    EXPECT_EQ(popup->canvasScaler->referenceResolution, (engine::Vector2{1920, 1080}));
    EXPECT_EQ(popup->topBackgroundImage->Sprite(), popup->landscapeTopBackgroundSprite);
    EXPECT_FLOAT_EQ(popup->contentOuterImage->pixelsPerUnitMultiplier, 0.75f);
}

TEST_F(RewardsScene, TheDesktopCompanionHandsTheIdentityOverThroughAPauseAndAResume) {
    // One frame and 1.1 s bring the companion's screen up; 1.5 s more, about 2.6 s in all, must
    // see it gone. A longer first wait could miss the screen and a shorter one could look before
    // it opens.
    PauseRecorder* recorder = StartApp(1.1);  // after the game's title
    auto* screen = services::DesktopCompanionScreen::Find();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsShown());
    run.AdvanceSeconds(1.5);
    EXPECT_FALSE(screen->IsShown());
    // One pause and then one resume, in that order; a repeated pair fails as well as a missing
    // one.
    EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false}));
    const app::RewardsAssets assets = app::GetRewardsAssets();
    EXPECT_EQ(assets.plumoUser->UserId(), services::DesktopDevice::Current().companion.userId);
    EXPECT_EQ(assets.plumoUser->DeviceId(), services::DesktopDevice::Current().companion.deviceId);
    EXPECT_EQ(assets.playerTokenData->PlayerTokenType(), rewards::TokenType::play_to_earn);
    auto* sender = rewards::PlumoPostRequestSender::Instance();
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(sender->HasPlumoApp());
    EXPECT_EQ(sender->UserKeyId(), services::DesktopDevice::Current().companion.userId);
}

// The identity of an earlier start is cleared before this start's services copy it: when the
// companion does not hand back, no report goes out under the old ids.
TEST_F(RewardsScene, AStartWithoutAHandOverSendsNoReportUnderThePreviousIdentity) {
    // This is a copy, so the edits below take effect through Set, which has to come before
    // StartApp.
    auto description = services::DesktopDevice::Current();
    description.installedPackages = {"com.plumo.rewards"};
    // The list of installed packages and the companion's own package name are separate settings.
    // The list keeps HasPlumoApp true while the name no longer matches, which gives an app that is
    // installed but stays silent.
    description.companion.packageName = "com.example.other";  // nothing hands back
    services::DesktopDevice::Set(description);
    const app::RewardsAssets assets = app::GetRewardsAssets();
    // Old ids are planted before the start, so the empty UserKeyId below shows that they did not
    // reach the sender.
    assets.plumoUser->SetUserId("previous-user");
    assets.plumoUser->SetDeviceId("previous-device");
    auto* policies = app::GetAdAssets().policies;  // a player who answered the questions before
    policies->Init();
    policies->SetIsAccepted(true);
    StartApp(3);
    auto* sender = rewards::PlumoPostRequestSender::Instance();
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(sender->HasPlumoApp());
    EXPECT_EQ(sender->UserKeyId(), "");
    // Drops the start-up's lines, so the message looked for can come only from the call below.
    run.Logs().Clear();
    sender->SendPostRequest("spin", 1, "");
    EXPECT_TRUE(run.Logs().Contains("[PlumoPostRequestSender] User id is null or empty. Data transfer process blocked"));
}

// A rewarded ad that paid and an interstitial watched to its end each send one "ad" report.
TEST_F(RewardsScene, PaidRewardedAdsAndWatchedInterstitialsAreReported) {
    StartApp(3);  // the companion has handed the identity over
    // A sender without a user id blocks its reports, as the test above shows. Without this check a
    // missing identity would make the counts below 0 for a reason that has nothing to do with ads.
    ASSERT_EQ(app::GetRewardsAssets().plumoUser->UserId(), services::DesktopDevice::Current().companion.userId);
    for (const char* channel : {"onRewardedAdRecivedReward", "onInterstitialAdHidden"}) {
        SCOPED_TRACE(channel);
        // Cleared for each channel, or the second pass would also count the first one's report and
        // see 2 instead of 1.
        run.Logs().Clear();
        app::AdChannel(channel)->Invoke();
        run.Step(2);
        int reports = 0;
        for (const auto& line : run.Logs().Lines())
            if (line.text.starts_with("[PlumoPostRequestSender] json:") && line.text.find(R"("eventType":"ad")") != std::string::npos)
                ++reports;
        EXPECT_EQ(reports, 1);
    }
}

TEST_F(RewardsScene, DeviceFlagsOverrideTheDescriptionForARun) {
    app::RunOptions options;
    options.companionInstalled = false;
    options.vpn = true;
    // An extra is split at its first '=': "referrer=x=y" gives the key "referrer" and the value
    // "x=y".
    options.launchExtras = {"USER_ID=from-flag", "referrer=x=y"};
    app::ApplyDeviceOptions(options);
    const auto& device = services::DesktopDevice::Current();
    EXPECT_FALSE(device.CompanionInstalled());
    auto& android = services::Services::Get<services::AndroidBridge>();
    // The space after VPN marks the end of the transport list: VPN is added to WIFI and nothing
    // follows it.
    EXPECT_NE(android.ActiveNetworkCapabilitiesText()->find("Transports: WIFI|VPN "), std::string::npos);
    EXPECT_EQ(android.GetLaunchIntent().GetStringExtra("referrer"), "x=y");

    StartApp(2);
    // Absent: nothing is launched, and the launch intent is not read.
    EXPECT_EQ(services::DesktopCompanionScreen::Find(), nullptr);
    // The flags put USER_ID=from-flag among the launch extras, so an empty id shows that they were
    // passed over and not that they were lacking.
    EXPECT_EQ(app::GetRewardsAssets().plumoUser->UserId(), "");
    EXPECT_EQ(app::GetRewardsAssets().playerTokenData->PlayerTokenType(), rewards::TokenType::organic);
}

TEST_F(RewardsScene, AHandOverWithoutBothExtrasBringsTheGameBackWithoutAnIdentity) {
    auto& android = services::Services::Install<services::DesktopAndroidBridge>();
    SceneManager::Register("Scenes/Empty", [](engine::Scene& scene) { engine::SceneObject::CreateIn(scene, "Camera"); });
    SceneManager::LoadScene("Scenes/Empty");
    run.Step();
    services::Intent intent;
    // "activity_name" is left out, so the hand-over has half of the pair it needs.
    intent.SetClassName("com.plumo.rewards", "com.plumo.rewards.TransparentActivity").PutExtra("bundle_id", "com.chromaclimb.game");
    android.StartActivity(intent);
    run.AdvanceSeconds(1.5);
    EXPECT_TRUE(run.Logs().Contains("lacks \"bundle_id\" or \"activity_name\""));
    EXPECT_FALSE(android.GetLaunchIntent().GetStringExtra("USER_ID"));

    services::Intent elsewhere;
    elsewhere.SetClassName("com.example.absent", "com.example.absent.Main");
    EXPECT_THROW(android.StartActivity(elsewhere), services::AndroidException);
}

TEST_F(RewardsScene, AnIdentityTheDescriptionLeavesEmptyIsMadeOnceAndKept) {
    auto description = services::DesktopDevice::Current();
    // One id is emptied and the other given, to show that they are treated separately: the user id
    // is made up with the prefix "u-", while "desk-7" comes back unchanged.
    description.companion.userId.clear();
    description.companion.deviceId = "desk-7";
    services::DesktopDevice::Set(description);
    const services::CompanionIdentity first = services::DesktopCompanionApp::Identity();
    EXPECT_TRUE(first.userId.starts_with("u-"));
    EXPECT_EQ(first.deviceId, "desk-7");
    EXPECT_EQ(services::DesktopCompanionApp::Identity().userId, first.userId);
    // Asking twice in one run could be answered from memory; after the restart the made id must
    // still be the same one.
    run.Restart();
    EXPECT_EQ(services::DesktopCompanionApp::Identity().userId, first.userId);
}

}  // namespace
