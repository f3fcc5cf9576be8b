#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ads/BannerHeight.h"
#include "app/Scenes.h"
#include "app/kit/KitAssets.h"
#include "toolbox/leaderboard/FakeLeaderboardManager.h"
#include "toolbox/resources/InventoryService.h"
#include "app/scenes/Confetti.h"
#include "app/scenes/WheelPanel.h"
#include "meta/flow/GameUIController.h"
#include "meta/wheel/SpinController.h"
#include "platform/engine/Random.h"
#include "app/gameplay/GameplayScene.h"
#include "app/scenes/AdAssets.h"
#include "platform/audio/Audio.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"
#include "platform/render/Art.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "app/scenes/MetaAssets.h"
#include "app/gameplay/RunAssets.h"
#include "app/rewards/RewardsAssets.h"
#include "toolbox/internet/InternetChecker.h"
#include "platform/services/DesktopAdMediation.h"
#include "platform/services/DesktopAdOverlay.h"
#include "platform/services/Services.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

using engine::SceneManager;

namespace {

// The game as a player meets it: started from its first scene, driven by presses on named buttons.
struct AppFlow : ::testing::Test {
    std::vector<std::string> opened;  // scenes in the order they were loaded
    engine::HeadlessRunner run;

    // A player who answered the start-up questions in an earlier session.
    void StartApp() {
        auto* policies = app::GetAdAssets().policies;
        policies->Init();
        policies->SetIsAccepted(true);
        app::RegisterScenes();
        SceneManager::SceneLoaded().AddListener([this](engine::Scene* s) { opened.push_back(s->Name()); });
        SceneManager::LoadScene(app::FirstScenePath);
    }
    static bool Loaded(std::string_view path) { return SceneManager::GetSceneByPath(path) != nullptr; }
    static bool Covered() {
        auto* transition = startup::LevelTransitionController::Instance();
        return transition && transition->blockImage->Enabled();
    }
    // Menu loaded, screen uncovered and the play button shown.
    static bool MenuInteractive() {
        return Loaded(app::MainMenuScenePath) && !Covered() && ui::UISystem::Get().LocateButton("PlayBtn");
    }
    // Steps until `done`; the seconds it took, or the limit.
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
    static bool Shown(std::string_view button) { return ui::UISystem::Get().LocateButton(button).has_value(); }
    static bool AdShown() {
        auto* overlay = services::DesktopAdOverlay::Find();
        return overlay && overlay->IsFullScreenShown();
    }
    // Presses a button, then sits through any full-screen ad it brings (to its end) and closes it.
    void PressThroughAds(const std::string& button) {
        run.AdvanceSeconds(0.4);  // apart from the last press by more than a double tap
        Press(button);
        run.Step();
        if (!AdShown()) return;
        StepUntil([] { return services::DesktopAdOverlay::Find()->RemainingSeconds() <= 0; });
        run.Step();
        Press(services::DesktopAdOverlay::CloseButtonName);
        run.Step(2);
    }
    // The ball falls from where it waits: a tap, then a loss and its panel.
    void LoseARun() {
        input::PushTap(input::Input::System(), {540, 300});
        run.Step();
        StepUntil([] { return Shown("ContinueAdBtn") || Shown("ContinueStarBtn") || Shown("RetryBtn"); }, 15);
    }
    static const std::string& LastSound() { return audio::AudioSystem::Get().Recorder()->Played().back().clip; }
    static audio::AudioSource* Music() {
        return SceneManager::GetSceneByPath(app::FirstScenePath)->Find("Audio/Music")->GetBehaviour<audio::AudioSource>();
    }
    static ui::Image* MusicSwitchPicture() {
        return SceneManager::GetSceneByPath(app::MainMenuScenePath)
            ->Find("Canvas/SettingsPanel/MusicBtn/Toggle")
            ->GetBehaviour<ui::Image>();
    }
};

TEST_F(AppFlow, FirstSceneLoadingMenuRunLossMenuMusicOffRestartMusicStillOff) {
    StartApp();
    EXPECT_LE(StepUntil(MenuInteractive), 1.2);
    EXPECT_EQ(opened, (std::vector<std::string>{"First", "Loading", "MainMenu"}));
    EXPECT_FALSE(Loaded(app::LoadingScenePath));
    EXPECT_FALSE(Music()->Mute());

    Press("PlayBtn");
    EXPECT_EQ(LastSound(), "ButtonClick");
    EXPECT_TRUE(Covered());  // on the frame of the press
    EXPECT_LT(StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); }), 1.0);
    EXPECT_FALSE(Loaded(app::MainMenuScenePath));
    EXPECT_EQ(SceneManager::GetActiveScene()->Path(), app::GameplayScenePath);

    LoseARun();  // the first tap starts the run; then the ball falls
    PressThroughAds(Shown("NoThanksAdBtn") ? "NoThanksAdBtn" : "NoThanksStarBtn");
    ASSERT_TRUE(Shown("MenuBtn"));
    PressThroughAds("MenuBtn");
    EXPECT_LT(StepUntil(MenuInteractive), 10);
    EXPECT_FALSE(Loaded(app::GameplayScenePath));

    Press("SettingsBtn");
    Press("MusicBtn");
    EXPECT_TRUE(Music()->Mute());
    EXPECT_EQ(MusicSwitchPicture()->Sprite(), render::Art::Toggle(false));

    run.Restart();
    opened.clear();
    StartApp();
    StepUntil(MenuInteractive);
    EXPECT_TRUE(Music()->Mute());
    Press("SettingsBtn");
    EXPECT_EQ(MusicSwitchPicture()->Sprite(), render::Art::Toggle(false));
}

TEST_F(AppFlow, ShopAndBackAndThePublisherPagesOnlyLoggedInTheDevProfile) {
    StartApp();
    StepUntil(MenuInteractive);
    Press("SkinsBtn");
    StepUntil([] { return Loaded(app::ShopScenePath) && !Covered(); });
    EXPECT_FALSE(Loaded(app::MainMenuScenePath));
    Press("ShopBackBtn");
    EXPECT_EQ(LastSound(), "ButtonClick");
    EXPECT_LT(StepUntil(MenuInteractive), 3);
    EXPECT_FALSE(Loaded(app::ShopScenePath));

    Press("SettingsBtn");
    Press("PrivacyBtn");
    Press("TermsBtn");
    EXPECT_TRUE(run.Logs().Contains("Open URL: http://127.0.0.1:8470/privacy-policy/"));
    EXPECT_TRUE(run.Logs().Contains("Open URL: http://127.0.0.1:8470/terms-of-use/"));
}

// The back key closes the open panel, leaves the shop for the menu and the run for the menu; it
// does nothing where there is no way back, nor while the screen is covered.
TEST_F(AppFlow, TheBackKeyClosesPanelsAndLeavesTheShopAndTheRun) {
    auto back = [this] {
        input::Input::System().PushKey(input::Key::Escape);
        run.Step();
    };
    auto shown = [](const char* path) {
        auto* menu = SceneManager::GetSceneByPath(app::MainMenuScenePath);
        return menu && menu->Find(path)->ActiveInHierarchy();
    };
    StartApp();
    StepUntil(MenuInteractive);
    for (const char* button : {"SettingsBtn", "SpinBtn"}) {
        Press(button);
        EXPECT_FALSE(shown("Canvas/MenuPanel")) << button;
        back();
        EXPECT_TRUE(shown("Canvas/MenuPanel")) << button;
        EXPECT_FALSE(shown("Canvas/SettingsPanel"));
        EXPECT_FALSE(shown("Canvas/SpinPanel"));
        EXPECT_EQ(LastSound(), "ButtonClick");
    }
    back();  // the menu itself: nothing to go back to
    EXPECT_TRUE(MenuInteractive());
    EXPECT_FALSE(Covered());

    Press("SkinsBtn");
    back();  // while the fade covers the screen
    StepUntil([] { return Loaded(app::ShopScenePath) && !Covered(); });
    back();
    EXPECT_TRUE(Covered());
    EXPECT_LT(StepUntil(MenuInteractive), 3);
    EXPECT_FALSE(Loaded(app::ShopScenePath));

    Press("PlayBtn");
    StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
    std::vector<std::string> loadedBefore = opened;
    back();  // a run in play pauses
    EXPECT_TRUE(Shown("ResumeBtn"));
    run.AdvanceSeconds(0.4);
    back();  // and goes on
    run.AdvanceSeconds(0.4);
    EXPECT_FALSE(Shown("ResumeBtn"));
    EXPECT_TRUE(Shown("PauseBtn"));
    back();
    run.AdvanceSeconds(0.4);
    Press("PauseMenuBtn");
    EXPECT_TRUE(Covered());
    back();
    EXPECT_LT(StepUntil(MenuInteractive), 3);
    EXPECT_FALSE(Loaded(app::GameplayScenePath));
    opened.erase(opened.begin(), opened.begin() + static_cast<std::ptrdiff_t>(loadedBefore.size()));
    EXPECT_EQ(opened, (std::vector<std::string>{"MainMenu"}));
}

// A player's loop: a run lost and continued with an ad, lost again, extra stars from an ad and a
// retry; the stars buy a skin in the shop, a second tap wears it, and the wheel spins after an ad.
TEST_F(AppFlow, RunContinueRetryShopAndWheel) {
    services::DesktopAdSettings ads;
    ads.startSeconds = 0;
    ads.loadMinSeconds = ads.loadMaxSeconds = 0.1;
    ads.interstitialCloseSeconds = 1;
    ads.rewardedSeconds = 1;
    services::Services::Set<services::AdMediation>(std::make_shared<services::DesktopAdMediation>(ads));
    int runsStarted = 0;
    engine::Response<> countRuns;
    countRuns.AddListener([&] { ++runsStarted; });
    engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onRunStarted")->RegisterListener(&countRuns);
    StartApp();
    StepUntil(MenuInteractive);
    const app::MetaAssets meta = app::GetMetaAssets();
    Press("PlayBtn");
    StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
    input::PushTap(input::Input::System(), {540, 300});
    run.AdvanceSeconds(0.4);
    PressThroughAds("PauseBtn");
    PressThroughAds("ResumeBtn");
    input::PushTap(input::Input::System(), {540, 300});
    run.AdvanceSeconds(0.4);
    EXPECT_EQ(runsStarted, 1);  // the tap after the pause goes on with the same run

    const int start = meta.currencyDataSO->StarAmount();
    app::GetRunAssets().onStarCollected->Invoke();  // a star collected in the run goes into the balance
    EXPECT_EQ(meta.currencyDataSO->StarAmount(), start + 1);
    // ... and through the resource manager, which fills the record of the stars' gain.
    EXPECT_EQ(Norra::Toolbox::InventoryService::Instance()->GetResourceAmount(app::kStarResourceId), 1);
    const auto& gain = app::GetKitAssets().starSourceRecord->resourceEventData;
    EXPECT_EQ(gain.amount, 1.f);
    EXPECT_EQ(gain.itemType, "Gameplay");
    EXPECT_EQ(gain.itemId, "star");
    LoseARun();
    ASSERT_TRUE(Shown("ContinueAdBtn"));  // too few stars to pay
    PressThroughAds("ContinueAdBtn");
    EXPECT_FALSE(Shown("ContinueAdBtn"));
    EXPECT_TRUE(SceneManager::GetSceneByPath(app::GameplayScenePath)->Find("Player")->ActiveSelf());
    input::PushTap(input::Input::System(), {540, 300});
    run.Step();
    EXPECT_EQ(runsStarted, 1);  // nor does the tap after a continue start one

    LoseARun();
    ASSERT_TRUE(Shown("RetryBtn"));  // the second loss: no more offers
    const int before = meta.currencyDataSO->StarAmount();
    PressThroughAds("ExtraStarBtn");
    EXPECT_EQ(meta.currencyDataSO->StarAmount(), before + 50);
    opened.clear();
    PressThroughAds("RetryBtn");
    StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered() && Shown("PauseBtn"); });
    EXPECT_EQ(opened, (std::vector<std::string>{"Gameplay"}));
    input::PushTap(input::Input::System(), {540, 300});
    run.Step();
    EXPECT_EQ(runsStarted, 2);  // a retry is a new run

    LoseARun();
    PressThroughAds(Shown("NoThanksAdBtn") ? "NoThanksAdBtn" : "NoThanksStarBtn");
    PressThroughAds("MenuBtn");
    StepUntil(MenuInteractive);
    Press("SkinsBtn");
    StepUntil([] { return Loaded(app::ShopScenePath) && !Covered(); });
    const int stars = meta.currencyDataSO->StarAmount();
    ASSERT_GE(stars, 50);
    PressThroughAds("ShopItem1");
    EXPECT_EQ(meta.currencyDataSO->StarAmount(), stars - 50);
    engine::Scene* shop = SceneManager::GetSceneByPath(app::ShopScenePath);
    EXPECT_TRUE(shop->Find("Canvas/Confetti")->GetBehaviour<app::Confetti>()->Playing());  // a new skin celebrates
    EXPECT_TRUE(shop->Find("Canvas/NewSkin")->ActiveSelf());
    EXPECT_TRUE(meta.shopDataSO->ShopItemArray()[1].IsUnlocked);
    EXPECT_EQ(app::GetRunAssets().skinDataSO->SkinIndex(), 0);
    PressThroughAds("ShopItem1");
    EXPECT_EQ(app::GetRunAssets().skinDataSO->SkinIndex(), 1);
    Press("ShopBackBtn");
    StepUntil(MenuInteractive);

    Press("SpinBtn");
    const int beforeSpin = meta.currencyDataSO->StarAmount();
    PressThroughAds("WheelSpinBtn");
    EXPECT_EQ(meta.spinDataSO->SpinAmount(), 1);
    run.AdvanceSeconds(4.2);
    EXPECT_GT(meta.currencyDataSO->StarAmount(), beforeSpin);
    EXPECT_TRUE(run.Logs().Contains("Award Amount: "));
}

// The menu's leaderboard: the real player holds the best score among computer players made once;
// they are kept across starts and their scores rise once on each new day the game is opened.
TEST_F(AppFlow, MenuLeaderboardKeepsItsPlayersAndMovesOnDaily) {
    auto board = [] {
        return SceneManager::GetSceneByPath(app::MainMenuScenePath)
            ->Find("Canvas/LeaderboardPanel/Leaderboard")
            ->GetBehaviour<Norra::Toolbox::FakeLeaderboardManager>();
    };
    auto players = [] { return app::GetKitAssets().fakePlayersData->players; };
    StartApp();
    StepUntil(MenuInteractive);
    app::GetRunAssets().scoreDataSO->SetBestScore(300);
    Press("LeaderboardBtn");
    ASSERT_NE(board()->MainCard(), nullptr);
    EXPECT_EQ(board()->MainCard()->nameText->Text(), "YOU");
    EXPECT_EQ(board()->MainCard()->scoreText->Text(), "300");
    EXPECT_EQ(board()->PlayerCards().size(), 100u);
    const std::vector<Norra::Toolbox::FakePlayer> first = players();
    ASSERT_EQ(first.size(), 255u);
    Press("LeaderboardBackBtn");
    EXPECT_TRUE(MenuInteractive());

    // The same day: the same players and scores.
    run.Restart();
    StartApp();
    StepUntil(MenuInteractive);
    ASSERT_EQ(players().size(), first.size());
    for (size_t i = 0; i < first.size(); i += 50) {
        EXPECT_EQ(players()[i].nick, first[i].nick);
        EXPECT_EQ(players()[i].score, first[i].score);
    }
    // The next day: each score a little higher, once.
    run.Clock().Advance(24 * 3600.0);
    run.Restart();
    StartApp();
    StepUntil(MenuInteractive);
    for (size_t i = 0; i < first.size(); i += 50) {
        EXPECT_EQ(players()[i].nick, first[i].nick);
        EXPECT_GE(players()[i].score - first[i].score, 1);
        EXPECT_LT(players()[i].score - first[i].score, 11);
    }
}

// Every control of every screen stays above the banner's strip, in the window the game opens and
// in the smallest one it allows (on the desktop device's density); on a device with a notch and a
// gesture bar the menu's panels also keep below the notch.
TEST_F(AppFlow, EveryControlStaysClearOfTheBanner) {
    struct Size {
        int width, height;
        engine::ScreenCutout cutout;
    };
    for (const Size size : {Size{540, 960, {}}, Size{270, 480, {}}, Size{540, 960, {48, 24, 0, 0, 180, 36}}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " notch " +
                     std::to_string(size.cutout.top));
        run.Restart();
        opened.clear();
        engine::Screen::State().width = size.width;
        engine::Screen::State().height = size.height;
        engine::Screen::State().dpi = 420;
        engine::Screen::State().cutout = size.cutout;
        engine::Screen::State().safeArea = engine::Screen::SafeAreaOf(size.width, size.height, size.cutout);
        const float banner = ads::BannerHeight::Get();
        const float safeTop = engine::Screen::SafeArea().yMax();
        std::vector<std::string> checked;
        // The lowest edge of each shown control of the game's own canvases (not the SDK stand-ins').
        auto expectClear = [&](const std::string& screen) {
            ui::UISystem::Get().UpdateLayout();
            for (std::string_view path : {app::MainMenuScenePath, app::ShopScenePath, app::GameplayScenePath, app::FirstScenePath}) {
                engine::Scene* scene = SceneManager::GetSceneByPath(path);
                if (!scene) continue;
                for (engine::SceneObject* root : scene->RootObjects()) {
                    if (!root->GetBehaviour<ui::Canvas>() || !root->ActiveInHierarchy()) continue;
                    if (root->Name() == services::DesktopAdOverlay::ObjectName || root->Name() == "PlumoCompanionScreen")
                        continue;
                    for (ui::Button* button : root->GetBehavioursInChildren<ui::Button>(false)) {
                        if (!button->IsActiveAndEnabled()) continue;
                        engine::Vector3 corners[4];
                        ui::RectTransform::Of(button->Owner())->GetWorldCorners(corners);
                        float bottom = corners[0].y, top = corners[0].y;
                        for (const auto& c : corners) bottom = std::min(bottom, c.y), top = std::max(top, c.y);
                        EXPECT_GE(bottom, banner - 0.5f) << screen << ": " << button->Owner()->Name();
                        if (path == app::MainMenuScenePath) {
                            EXPECT_LE(top, safeTop + 0.5f) << screen << ": " << button->Owner()->Name();
                        }
                        checked.push_back(button->Owner()->Name());
                    }
                }
            }
        };
        StartApp();
        StepUntil(MenuInteractive);
        expectClear("menu");
        for (const char* panel : {"SettingsBtn", "SpinBtn"}) {
            Press(panel);
            run.AdvanceSeconds(1);
            expectClear(panel);
            input::Input::System().PushKey(input::Key::Escape);
            run.AdvanceSeconds(0.5);
        }
        Press("SkinsBtn");
        StepUntil([] { return Loaded(app::ShopScenePath) && !Covered(); });
        expectClear("shop");
        Press("ShopBackBtn");
        StepUntil(MenuInteractive);
        Press("PlayBtn");
        StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
        const engine::Vector2 field{size.width / 2.f, size.height * 0.3f};
        input::PushTap(input::Input::System(), field);  // the run starts
        run.AdvanceSeconds(0.4);
        expectClear("run");
        PressThroughAds("PauseBtn");
        expectClear("pause");
        PressThroughAds("ResumeBtn");
        input::PushTap(input::Input::System(), field);  // goes on, and with no more taps is lost
        StepUntil([] { return Shown("ContinueAdBtn") || Shown("ContinueStarBtn") || Shown("RetryBtn"); }, 15);
        run.AdvanceSeconds(1);
        expectClear("loss");
        auto seen = [&](const char* name) { return std::find(checked.begin(), checked.end(), name) != checked.end(); };
        for (const char* name : {"ShopBackBtn", "WheelSpinBtn", "PlayBtn", "ResumeBtn"}) EXPECT_TRUE(seen(name)) << name;
        EXPECT_TRUE(seen("ContinueAdBtn") || seen("ContinueStarBtn"));
    }
    engine::Screen::State() = {};
}

// A player who earns with the companion and has no connection: the run's retry, the wheel's spin
// and the shop's rewarded unlock each stop at the no-connection popup, with no ad.
TEST_F(AppFlow, ActionsThatEarnWaitAtTheConnectionGate) {
    struct NoAnswer final : Norra::Toolbox::PingProbe {
        bool IsDone() override { return false; }
    };
    struct Case {
        const char* action;
        std::function<void()> reach;  // brings up the screen with the action's button
    };
    const Case cases[] = {
        {"RetryBtn",
         [this] {
             Press("PlayBtn");
             StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
             LoseARun();
             PressThroughAds(Shown("NoThanksAdBtn") ? "NoThanksAdBtn" : "NoThanksStarBtn");
         }},
        {"WheelSpinBtn", [this] { Press("SpinBtn"); }},
        {"ShopItem2",
         [this] {
             Press("SkinsBtn");
             StepUntil([] { return Loaded(app::ShopScenePath) && !Covered(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        run.Restart();
        opened.clear();
        StartApp();
        StepUntil(MenuInteractive);
        app::GetRewardsAssets().playerTokenData->SetPlayerTokenType(rewards::TokenType::play_to_earn);
        c.reach();
        auto* checker = Norra::Toolbox::InternetChecker::Instance();
        ASSERT_NE(checker, nullptr);
        checker->pingFactory = [](const std::string&) { return std::make_unique<NoAnswer>(); };
        run.AdvanceSeconds(1.5);  // checks under way end
        checker->connectionInfo.SetHasPingResult(false);
        const auto loadedBefore = opened;
        Press(c.action);
        run.Step(2);
        EXPECT_TRUE(Shown("ConnectionRetryBtn"));
        EXPECT_FALSE(AdShown());
        EXPECT_EQ(opened, loadedBefore);
    }
}

// The game's own wheel: whichever sector is drawn, the one that comes to rest under the pointer
// (the highest of the sector labels) is the one paid.
TEST_F(AppFlow, TheWheelPaysTheSectorUnderThePointer) {
    StartApp();
    StepUntil(MenuInteractive);
    Press("SpinBtn");
    engine::SceneObject* panel = SceneManager::GetSceneByPath(app::MainMenuScenePath)->Find("Canvas/SpinPanel");
    ASSERT_NE(panel, nullptr);
    auto* spin = panel->GetBehaviour<meta::SpinController>();
    ASSERT_NE(spin, nullptr);
    const app::MetaAssets meta = app::GetMetaAssets();
    std::set<int> paid;
    for (std::uint64_t seed = 1; paid.size() < app::WheelSectorAngles().size() && seed < 200; ++seed) {
        engine::Random::InitState(seed);
        const int before = meta.currencyDataSO->StarAmount();
        spin->StartSpin();
        run.AdvanceSeconds(4.5);
        ASSERT_FALSE(spin->IsSpinning());
        ui::UISystem::Get().UpdateLayout();
        int top = -1;
        float topY = 0;
        for (size_t i = 0; i < app::WheelSectorStars().size(); ++i) {
            const float y = ui::RectTransform::Of(spin->spinCircle->Find("Sector" + std::to_string(i)))->WorldCenter().y;
            if (top < 0 || y > topY) {
                top = static_cast<int>(i);
                topY = y;
            }
        }
        EXPECT_EQ(meta.currencyDataSO->StarAmount() - before, app::WheelSectorStars()[static_cast<size_t>(top)])
            << "resting at " << spin->FinalAngle();
        // The label under the pointer reads upright.
        const float z = spin->spinCircle->Find("Sector" + std::to_string(top))->transform().EulerAngles().z;
        EXPECT_NEAR(std::remainder(z, 360.f), 0.f, 3.f) << "sector " << top;
        paid.insert(top);
    }
    EXPECT_EQ(paid.size(), app::WheelSectorAngles().size());  // every sector came up
    // The balance counts up to the true balance once the stars have landed.
    run.AdvanceSeconds(2);
    EXPECT_EQ(panel->Find("Balance/StarAmount")->GetBehaviour<ui::TextLabel>()->Text(),
              "<sprite=0>  " + std::to_string(meta.currencyDataSO->StarAmount()));
}

}  // namespace

// A tap at the moment of a loss lands on the continue offer while it fades in: no ad starts, no
// star is spent; once the panel has settled the same tap works.
TEST_F(AppFlow, ATapWhileAPanelFadesInStartsNoAd) {
    services::DesktopAdSettings ads;
    ads.startSeconds = 0;
    ads.loadMinSeconds = ads.loadMaxSeconds = 0.1;
    ads.rewardedSeconds = 1;
    services::Services::Set<services::AdMediation>(std::make_shared<services::DesktopAdMediation>(ads));
    StartApp();
    StepUntil(MenuInteractive);
    Press("PlayBtn");
    StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
    run.AdvanceSeconds(2);  // the rewarded ad has loaded
    input::PushTap(input::Input::System(), {540, 300});
    run.Step();
    StepUntil([] { return Shown("ContinueAdBtn"); }, 15);
    ASSERT_TRUE(Shown("ContinueAdBtn"));
    Press("ContinueAdBtn");
    run.Step(2);
    EXPECT_FALSE(AdShown());
    EXPECT_TRUE(Shown("ContinueAdBtn"));
    run.AdvanceSeconds(0.4);
    Press("ContinueAdBtn");
    run.Step(2);
    EXPECT_TRUE(AdShown());
}

// A continue offer stands alone on its card: its parts follow each other at one spacing from the
// title down, and the card ends under the last one, with no room kept for the other offer.
TEST_F(AppFlow, EachContinueOfferFillsItsCardWithoutAGap) {
    StartApp();
    StepUntil(MenuInteractive);
    Press("PlayBtn");
    StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
    auto* ui = SceneManager::GetSceneByPath(app::GameplayScenePath)
                   ->Find("PanelsCanvas")
                   ->GetBehaviour<gameplay::GameUIController>();
    for (engine::SceneObject* card : {ui->continueWithStarPanel.Get(), ui->continueWithoutStarPanel.Get()}) {
        SCOPED_TRACE(card->Name());
        card->SetActive(true);
        run.AdvanceSeconds(0.5);
        struct Span {
            float top, bottom;
        };
        std::vector<Span> parts;
        for (int i = 0; i < card->ChildCount(); ++i) {
            auto* rect = ui::RectTransform::Of(card->GetChild(i));
            const float y = rect->AnchoredPosition().y, h = rect->SizeDelta().y;
            parts.push_back({y + h / 2, y - h / 2});
        }
        std::sort(parts.begin(), parts.end(), [](Span a, Span b) { return a.top > b.top; });
        ASSERT_GE(parts.size(), 4u);
        const float half = ui::RectTransform::Of(card)->SizeDelta().y / 2;
        EXPECT_LE(half - parts.front().top, 80.f);
        for (size_t i = 1; i < parts.size(); ++i) EXPECT_LE(parts[i - 1].bottom - parts[i].top, 50.f) << "gap " << i;
        EXPECT_LE(parts.back().bottom + half, 80.f);
        card->SetActive(false);
    }
}

// A six-digit balance keeps its star beside the number, on one line inside its pill, in the menu
// and on the run's smaller pill.
TEST_F(AppFlow, ASixDigitBalanceStaysOnOneLineInItsPill) {
    StartApp();
    StepUntil(MenuInteractive);
    app::GetMetaAssets().currencyDataSO->SetStarAmount(987654);
    auto check = [this](engine::Scene* scene, const char* path) {
        SCOPED_TRACE(path);
        run.AdvanceSeconds(1.2);  // the counter has rolled to the balance
        engine::SceneObject* pill = scene->Find(path);
        ASSERT_NE(pill, nullptr);
        auto* label = pill->Find("StarAmount")->GetBehaviour<ui::TextLabel>();
        EXPECT_EQ(label->Text(), "<sprite=0>  987654");
        EXPECT_EQ(label->GetTextInfo().lineCount, 1);
        EXPECT_LE(label->TextBounds().width, ui::RectTransform::Of(pill)->SizeDelta().x - 20);
    };
    check(SceneManager::GetSceneByPath(app::MainMenuScenePath), "Canvas/MenuPanel/Balance");
    Press("PlayBtn");
    StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
    check(SceneManager::GetSceneByPath(app::GameplayScenePath), "PanelsCanvas/Balance");
}

// The finish panel of a run that beat the record it began with says NEW BEST and celebrates; the
// next run, which only ties the new record, shows the best score.
TEST_F(AppFlow, TheFinishPanelCelebratesARecordOnlyWhenItFell) {
    StartApp();
    StepUntil(MenuInteractive);
    app::GetRunAssets().scoreDataSO->SetBestScore(1);
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten ? "beaten" : "tied");
        Press(beaten ? "PlayBtn" : "RetryBtn");
        StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered() && Shown("PauseBtn"); });
        for (int star = 0; star < 2; ++star) app::GetRunAssets().onStarCollected->Invoke();
        LoseARun();
        PressThroughAds(Shown("NoThanksAdBtn") ? "NoThanksAdBtn" : "NoThanksStarBtn");
        ASSERT_TRUE(Shown("RetryBtn"));
        engine::SceneObject* panel = SceneManager::GetSceneByPath(app::GameplayScenePath)->Find("PanelsCanvas/FinishPanel");
        EXPECT_EQ(panel->Find("Best")->GetBehaviour<ui::TextLabel>()->Text(), beaten ? "NEW BEST!" : "BEST  2");
        EXPECT_EQ(panel->Find("Confetti")->GetBehaviour<app::Confetti>()->Playing(), beaten);
        run.AdvanceSeconds(0.4);
    }
}
