/*
 * Checks the two gates in front of an ad: consent, which decides whether the formats come up, and
 * pacing, which decides whether an interstitial may be shown. Consent tests build the layer
 * without starting it, store an answer and then call Init. Pacing tests use a started layer and
 * three countdowns that can refuse a show. A refused show runs its completion at once, while an
 * allowed one with no ad loaded completes at the end of the frame, so the moment of the call tells
 * the two apart.
 */
#include "AdsFixture.h"
#include <optional>

using namespace adstest;

namespace {
struct Consent : AdsFixture {};
struct Pacing : AdsFixture {
    // An interstitial shown and closed after its countdown.
    void WatchInterstitial(const std::string& tag) {
        // The wait passes the 3-second countdown, after which the close button can be found. A
        // failed ASSERT leaves this helper but not the test that called it.
        interstitials->ShowInterstitial(tag, Record(tag));
        ASSERT_TRUE(FullScreenShown());
        run.AdvanceSeconds(3.1);
        ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    }
    // Counts log lines; a show that pacing refuses adds none.
    int Shows() { return run.Logs().Count("[ApplovinMAX] ShowInterstitial"); }
};
}  // namespace

TEST_F(Consent, TheSdksDialogStateAndTheSavedAnswerDecide) {
    struct Row {
        int state;
        int saved;
        const char* log;
        int savedAfter;
        bool sdkConsent;
        bool formatsUp;
    };
    // The saved answer matters in state 1 alone: -1 asks and holds the formats back, 0 refuses, 1
    // consents. In the other states the SDK is given consent whatever is saved, as {0, 0} shows,
    // and the saved value is left as it was.
    const Row rows[] = {
        {2, 0, "[ApplovinMAX] MaxSdkBase.ConsentDialogState.DoesNotApply", 0, true, true},
        {1, -1, "[ApplovinMAX] MaxSdkBase.ConsentDialogState.Applies ShowConsentDialog on Android", -1, false, false},
        {1, 0, "[ApplovinMAX] MaxSdkBase.ConsentDialogState.Applies user already see consent popup", 0, false, true},
        {1, 1, "[ApplovinMAX] MaxSdkBase.ConsentDialogState.Applies user already see consent popup", 1, true, true},
        {0, 0, "[ApplovinMAX] MaxSdkBase.ConsentDialogState.Unknown", 0, true, true},
        {7, -1, "[ApplovinMAX] MaxSdkBase.ConsentDialogState.Unknown", -1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("state " + std::to_string(row.state) + ", saved " + std::to_string(row.saved));
        run.Restart();
        calls.clear();
        auto settings = QuickSettings();
        settings.consentDialogState = row.state;
        // Built without starting, because the saved answer has to be in place before Init reads
        // it.
        Build(settings, false);
        policies->SetHasUserConsent(row.saved);
        max->Init();
        run.Step(2);
        EXPECT_TRUE(run.Logs().Contains(row.log));
        EXPECT_EQ(policies->HasUserConsent(), row.savedAfter);
        EXPECT_EQ(sdk->HasUserConsent(), row.sdkConsent);
        EXPECT_EQ(max->Rewarded()->IsInitialized(), row.formatsUp);
        EXPECT_EQ(max->Interstitial()->IsInitialized(), row.formatsUp);
        EXPECT_EQ(max->Banner()->IsInitialized(), row.formatsUp);
        // The formats wait in exactly the case where the popup is requested.
        const bool asked = !row.formatsUp;
        std::vector<std::string> expected;
        if (asked) expected.push_back("onTriggerUserConsentPopup");
        expected.push_back("onApplovinMaxInitialized");  // after the consent check, in every case
        EXPECT_EQ(calls, expected);
        // Rows {1, 0} and {1, 1} look for the same text, so a line left from one must not satisfy
        // the other.
        run.Logs().Clear();
    }
}

// Two starts: whatever the first start's dialog state, the second start where the rules apply
// asks a player who never answered and follows a stored refusal or consent.
TEST_F(Consent, OnlyThePlayersAnswerIsStoredAcrossStarts) {
    // Passing no saved value leaves the stored answer untouched, which is how the second start
    // sees what the first one left behind.
    auto start = [this](int state, std::optional<int> saved) {
        run.Restart();
        calls.clear();
        auto settings = QuickSettings();
        settings.consentDialogState = state;
        Build(settings, false);
        if (saved) policies->SetHasUserConsent(*saved);
        max->Init();
        run.Step(3);
    };
    for (const int saved : {-1, 0, 1}) {
        for (const int firstState : {0, 1, 2}) {
            SCOPED_TRACE("saved " + std::to_string(saved) + ", first state " + std::to_string(firstState));
            start(firstState, saved);
            EXPECT_EQ(policies->HasUserConsent(), saved);
            // With a saved 0 and first state 2, the SDK has consent in this start, yet the second
            // start must still find the stored refusal and withhold it.
            EXPECT_EQ(sdk->HasUserConsent(), firstState == 1 ? saved == 1 : true);

            start(1, std::nullopt);  // keeps what the first start stored
            EXPECT_EQ(policies->HasUserConsent(), saved);
            const bool asked = saved == -1;
            // Calling front() on an empty vector is undefined, so the test stops here if nothing
            // was raised.
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), asked ? "onTriggerUserConsentPopup" : "onApplovinMaxInitialized");
            EXPECT_EQ(max->Rewarded()->IsInitialized(), !asked);
            EXPECT_EQ(sdk->HasUserConsent(), saved == 1);
        }
    }
}

TEST_F(Consent, FormatsComeUpOnceAndABannerOnlyWhenAsked) {
    Build(QuickSettings(), true, /*withBanner=*/false);
    max->SetConsentStatus(true);  // as the popup would, a second time
    // Still one line each after the second consent, so the formats were not brought up again.
    EXPECT_EQ(run.Logs().Count("[ApplovinMAX] InitializeRewardedAds"), 1);
    EXPECT_EQ(run.Logs().Count("[ApplovinMAX] InitializeInterstitialAds"), 1);
    EXPECT_FALSE(max->Banner()->IsInitialized());
    // A banner that was not asked for leaves no parameter behind in the SDK.
    EXPECT_EQ(sdk->BannerExtraParameter("banner-unit", "adaptive_banner"), "");
    max->SetUserId();
    EXPECT_EQ(sdk->UserId(), ads::AppLovinMaxManager::DeviceUniqueIdentifier());
    EXPECT_EQ(sdk->SdkKey(), "test-key");
}

TEST_F(Pacing, InterstitialsOffCompleteAtOnceWithoutTheSdk) {
    Build();
    ads::AdvertisementData off;
    off.isInterstitialsActive = false;
    pacing->SetData(off);
    // Applying the data restarted the timers. Setting them back to zero leaves the switched-off
    // flag as the one reason for not showing an ad.
    pacing->SetInGameIntersTimer(0);
    pacing->SetBetweenIntTimer(0);
    pacing->SetBetweenRewAtIntTimer(0);
    interstitials->ShowInterstitial("retry_btn", Record("retry"));
    interstitials->ShowInGameInterstitial("in_game", Record("in game"));
    EXPECT_EQ(calls, (std::vector<std::string>{"retry", "in game"}));  // synchronously
    EXPECT_EQ(Shows(), 0);
    EXPECT_FALSE(FullScreenShown());
}

TEST_F(Pacing, TenSecondsAfterAnInterstitialTheNextIsRefusedAndTheTimerGoesOn) {
    Build();
    WatchInterstitial("resume_btn");
    run.Step();
    EXPECT_EQ(pacing->BetweenIntTimer(), 120);  // restarted after the completion
    run.AdvanceSeconds(10);
    const int timer = pacing->BetweenIntTimer();
    // 120 less 10 seconds. The margin of one covers a tick that falls on either side of the wait.
    EXPECT_NEAR(timer, 110, 1);
    calls.clear();
    interstitials->ShowInterstitial("retry_btn", Record("retry"));
    EXPECT_EQ(calls, (std::vector<std::string>{"retry"}));
    // The one show counted is the first interstitial; the refused one added nothing.
    EXPECT_EQ(Shows(), 1);
    EXPECT_EQ(pacing->BetweenIntTimer(), timer);  // a refusal restarts nothing
}

TEST_F(Pacing, APaidRewardedAdHoldsInterstitialsBackForItsDelay) {
    Build();
    rewarded->ShowRewardedVideo("extra_star", Record("stars"));
    run.AdvanceSeconds(5.1);
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    EXPECT_EQ(calls.back(), "stars");
    // This timer is not the one holding the ad back. The refusal below comes from the rewarded
    // delay, which starts at 30 and is near 25 after five seconds.
    EXPECT_EQ(pacing->BetweenIntTimer(), 0);
    run.AdvanceSeconds(5);
    EXPECT_NEAR(pacing->BetweenRewAtIntTimer(), 25, 1);
    interstitials->ShowInterstitial("no_thanks_btn", Record("no thanks"));
    EXPECT_EQ(calls.back(), "no thanks");
    EXPECT_EQ(Shows(), 0);
}

TEST_F(Pacing, TimersCountRealSecondsAndStayAtZero) {
    Build();
    run.AdvanceSeconds(3);
    // Timers do not go below zero, so a sum of zero means that each one is zero.
    EXPECT_EQ(pacing->InGameIntersTimer() + pacing->BetweenIntTimer() + pacing->BetweenRewAtIntTimer(), 0);
    pacing->SetBetweenIntTimer(5);
    engine::Time::SetTimeScale(0);  // a paused game still counts down
    // Three whole seconds are counted and 5 becomes 2; the extra 0.05 keeps the third tick clear
    // of the edge.
    run.AdvanceSeconds(3.05);
    EXPECT_EQ(pacing->BetweenIntTimer(), 2);
    // The scale is set through a static call, so it is put back before the test ends.
    engine::Time::SetTimeScale(1);
}

TEST_F(Pacing, InGameInterstitialRestartsAllTimersAndAnAllowedOneWithNothingLoadedStillCompletes) {
    auto settings = QuickSettings();
    Build(settings);
    interstitials->ShowInGameInterstitial("in_game", Record("in game"));
    run.AdvanceSeconds(3.1);
    // Set before the ad is closed, because closing starts the next load. That load then takes 1000
    // seconds and leaves nothing ready for the second show.
    sdk->MutableSettings().loadMinSeconds = sdk->MutableSettings().loadMaxSeconds = 1000;
    ASSERT_TRUE(Press(services::DesktopAdOverlay::CloseButtonName));
    // The in-game show restarts the three timers at their default delays of 40, 120 and 30.
    EXPECT_EQ(pacing->InGameIntersTimer(), 40);
    EXPECT_EQ(pacing->BetweenIntTimer(), 120);
    EXPECT_EQ(pacing->BetweenRewAtIntTimer(), 30);

    pacing->SetData(ads::AdvertisementData{});
    // Applying the data has just restarted the timers, so the two that matter here are zeroed. The
    // in-game timer keeps running and does not hold back an ordinary interstitial.
    pacing->SetBetweenIntTimer(0);
    pacing->SetBetweenRewAtIntTimer(0);
    run.AdvanceSeconds(1);  // the ad after the show is still loading
    ASSERT_FALSE(max->IsInterstitialReady());
    calls.clear();
    interstitials->ShowInterstitial("retry_btn", Record("retry"));
    // A refusal would have completed by now. The empty list shows that pacing allowed the show and
    // that its completion waits for the end of the frame.
    EXPECT_TRUE(calls.empty());
    run.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"retry"}));
    EXPECT_EQ(pacing->BetweenIntTimer(), 120);  // restarted although nothing was shown
}
