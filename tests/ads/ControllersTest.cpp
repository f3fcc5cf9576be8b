/*
 * Follows ads through loading, retrying, showing, closing and loading again. Tests act through the
 * manager, move the clock past a countdown, and tap the overlay's buttons by name. They then
 * compare recorded calls, the ad info records, the logs and what the overlay shows. Fill rate and
 * load times can be changed while a test runs, which decides how the next load turns out.
 */
#include <cmath>

#include "AdsFixture.h"
#include "TestSupport.h"

using namespace adstest;
using engine::Time;

namespace {
struct Controllers : AdsFixture {};
}  // namespace

TEST_F(Controllers, FailedLoadsBackOffTwoToSixtyFourSecondsForeverAndSuccessStartsAgain) {
    auto settings = QuickSettings();
    settings.fillRate = 0;
    std::vector<double> failures;
    engine::Response<> onFail;
    onFail.AddListener([&] { failures.push_back(Time::RealtimeSinceStartupAsDouble()); });
    // Registered before Build, since the first load already fails during Build's own frames. Build
    // then finds this same channel by name.
    engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onInterstitialAdLoadFailed")->RegisterListener(&onFail);
    // Frames of 0.05 seconds keep the long wait short to run. The tolerance of 0.11 below is about
    // two such frames.
    run.SetFramesPerSecond(20);
    Build(settings);
    // The seven waits add up to 190 seconds, with one more as a margin.
    run.AdvanceSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    // Seven gaps need eight failures, and the loop below reads up to index 7.
    ASSERT_GE(failures.size(), 8u);
    // The wait doubles after each failure until it reaches 64, then stays there.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(failures[k + 1] - failures[k], expected[k], 0.11) << "after failure " << k + 1;
    EXPECT_FALSE(FullScreenShown());
    // Shows with nothing loaded answer at once: completion for the interstitial, failure for the
    // rewarded ad, both at the end of the frame.
    max->ShowInterstitial("retry_btn", Record("interstitial done"));
    max->ShowRewarded("spin", Record("reward"), Record("rewarded failed"));
    run.Step();
    // The load-failure channel writes to the same list, so just the last two entries are compared.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"interstitial done", "rewarded failed"}));

    sdk->MutableSettings().fillRate = 1;  // the next retry fills
    // Longer than the longest wait of 64, so at least one retry falls within it.
    run.AdvanceSeconds(65);
    EXPECT_TRUE(max->IsInterstitialReady());
    EXPECT_EQ(max->Interstitial()->RetryAttempt(), 0);
    // The loaded ad can still be shown; this makes the load that follows it fail.
    sdk->MutableSettings().fillRate = 0;
    max->ShowInterstitial("retry_btn", nullptr);  // shown, closed after its countdown
    run.AdvanceSeconds(3.1);
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    // Counts from the close onwards. One failure arrives within the first second and the next by
    // 2.2 seconds. Had the attempt count survived the successful load, the second would have taken
    // far longer.
    failures.clear();
    run.AdvanceSeconds(1);
    ASSERT_EQ(failures.size(), 1u);  // the load after the show failed...
    run.AdvanceSeconds(1.2);
    EXPECT_EQ(failures.size(), 2u);  // ...and was retried 2 s later
}

TEST_F(Controllers, InterstitialWithNothingLoadedNeverReachesTheSdkAndKeepsTheTags) {
    auto settings = QuickSettings();
    // Build runs just a few frames, so the first load is still pending when the show is requested.
    settings.loadMinSeconds = settings.loadMaxSeconds = 5;
    Build(settings);
    max->ShowInterstitial("retry_btn", Record("done"));
    EXPECT_TRUE(calls.empty());
    run.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(FullScreenShown());
    // The medium and tag are written when an ad is really shown, so a show without one leaves them
    // at their initial values.
    EXPECT_EQ(interstitialInfo->AdMedium(), "NotSet");
    EXPECT_EQ(interstitialInfo->AdTag(), "untagged");
}

TEST_F(Controllers, RewardedShowTagsTheAdRaisesPreShowFirstAndPaysOnlyWhenTheCountdownRanOut) {
    Build();
    ASSERT_TRUE(max->IsRewardedReady());
    // Starts as true, so the check below also fails if the listener is never called.
    bool overlayUpAtPreShow = true;
    engine::Response<> preShow;
    preShow.AddListener([&] { overlayUpAtPreShow = FullScreenShown(); });
    engine::Assets::Get<Norra::Toolbox::GameEvent>("onRewardedAdPreShow")->RegisterListener(&preShow);
    // Kept for comparison after the close, which must bring back the earlier scale.
    const float timeScale = Time::TimeScale();

    max->ShowRewarded("spin", Record("paid"), Record("failed"));
    EXPECT_FALSE(overlayUpAtPreShow);
    EXPECT_TRUE(FullScreenShown());
    EXPECT_EQ(rewardedInfo->AdMedium(), "spin");
    EXPECT_EQ(rewardedInfo->AdTag(), "spin");
    EXPECT_EQ(Time::TimeScale(), 0);  // the game is paused under the ad
    EXPECT_TRUE(run.GetWorld().ApplicationPaused());
    run.Step();
    EXPECT_EQ(rewardedInfo->Placement(), "spin");
    EXPECT_DOUBLE_EQ(rewardedInfo->Cpm(), 250);
    // Together with the next wait this brackets the 5-second countdown: nothing is paid shortly
    // before it ends, one payment comes just after. The countdown runs although the time scale is
    // 0.
    run.AdvanceSeconds(4.8);
    EXPECT_TRUE(std::count(calls.begin(), calls.end(), "paid") == 0);
    run.AdvanceSeconds(0.3);
    // The reward is paid when the countdown ends, before the player closes the ad.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "paid"), 1);
    EXPECT_TRUE(FullScreenShown());  // the player closes it
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    EXPECT_FALSE(FullScreenShown());
    EXPECT_EQ(Time::TimeScale(), timeScale);
    EXPECT_FALSE(run.GetWorld().ApplicationPaused());
    run.Step(2);  // the next ad loads: the medium resets, the tag stays
    EXPECT_EQ(rewardedInfo->AdMedium(), "NotSet");
    EXPECT_EQ(rewardedInfo->AdTag(), "spin");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "failed"), 0);
}

TEST_F(Controllers, RewardedClosedEarlyPaysNothingAndReportsNothing) {
    Build();
    max->ShowRewarded("play_on", Record("paid"), Record("failed"));
    run.AdvanceSeconds(2);
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    // Goes well past the original five seconds, to show that a closed ad's countdown does not pay
    // later.
    run.AdvanceSeconds(6);
    // Closing early runs neither action; the pre-show channel is the one entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"onRewardedAdPreShow"}));
    EXPECT_FALSE(run.Logs().Contains("[ApplovinMAX] OnRewardedAdReceivedRewardEvent"));
}

TEST_F(Controllers, InterstitialClosesOnlyAfterItsCountdownAndCompletesAtTheEndOfThatFrame) {
    Build();
    ASSERT_TRUE(max->IsInterstitialReady());
    max->ShowInterstitial("no_thanks_btn", Record("done"));
    run.AdvanceSeconds(2.5);
    // At 2.5 of 3 seconds the button cannot be found, so no tap is sent. The next wait brings the
    // total to 3.1.
    EXPECT_FALSE(Press(services::DesktopAdOverlay::CloseButtonName));  // not shown yet
    run.AdvanceSeconds(0.6);
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    // Press runs a frame itself, so the completion due at the end of that frame is already in the
    // list.
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_EQ(interstitialInfo->AdTag(), "no_thanks_btn");
    EXPECT_TRUE(run.Logs().Contains("[ApplovinMAX] OnInterstitialHiddenEvent"));
    EXPECT_TRUE(run.Logs().Contains("Waterfall Name: Desktop Waterfall and Test Name: Control"));
}

TEST_F(Controllers, BannerIsCreatedHiddenWithItsAdaptiveParameterAndShowsAtTheBottom) {
    Build();
    EXPECT_EQ(sdk->BannerExtraParameter("banner-unit", "adaptive_banner"), "False");
    EXPECT_FALSE(Overlay()->IsBannerShown());
    ads::BannerManager::Instance()->ShowBanner();
    EXPECT_TRUE(Overlay()->IsBannerShown());
    auto where = ui::UISystem::Get().LocateButton(services::DesktopAdOverlay::BannerButtonName);
    ASSERT_TRUE(where);
    EXPECT_NEAR(where->x, engine::Screen::Width() / 2.0f, 1);
    // Height is measured from the bottom of the screen, so the banner's centre lies in the lowest
    // tenth.
    EXPECT_LT(where->y, engine::Screen::Height() * 0.1f);
    ads::BannerManager::Instance()->HideBanner();
    EXPECT_FALSE(Overlay()->IsBannerShown());
}

TEST_F(Controllers, AClickOnAnAdOpensTheAdvertisedGamesStorePageInTheBrowser) {
    // Records opened addresses so that the test can compare them.
    testsupport::FakeBrowser browser;
    services::DesktopAdSettings settings = adstest::QuickSettings();
    settings.clickUrl = "http://127.0.0.1:8470/store/com.orbitpop.game";
    Build(settings);
    max->ShowInterstitial("retry_btn", Record("done"));
    ASSERT_TRUE(Press(services::DesktopAdOverlay::InstallButtonName));
    // The click did not close the interstitial, which still has to run out its countdown and be
    // closed below before the banner is tapped.
    ads::BannerManager::Instance()->ShowBanner();
    run.AdvanceSeconds(3.1);
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    ASSERT_TRUE(Press(services::DesktopAdOverlay::BannerButtonName));
    // One entry comes from the interstitial's button and one from the banner, both with the same
    // address.
    EXPECT_EQ(browser.opened, (std::vector<std::string>(2, settings.clickUrl)));
}
