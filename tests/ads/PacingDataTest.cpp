/*
 * Checks the pacing document and its countdowns without any ad controllers, then two small
 * helpers: the banner height and the advertising id. The pacing tests apply documents with
 * SetData, which saves them and restarts the timers, and step the countdown by calling
 * DecreaseTimers directly instead of waiting. Each timer follows its own delay, so one test can
 * mix valid and negative values.
 */
#include <gtest/gtest.h>

#include "ads/AdvertisementIdController.h"
#include "ads/BannerHeight.h"
#include "ads/RemoteAdvertisementData.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/json/Record.h"
#include "platform/services/FakeAndroidBridge.h"
#include "platform/services/Services.h"

using namespace ads;

namespace {
struct PacingData : ::testing::Test {
    engine::HeadlessRunner run;
    RemoteAdvertisementData* data = engine::Assets::Create<RemoteAdvertisementData>("RemoteAdvertisementData");
    // Init runs before each test's body; it loads saved settings but leaves the timers at zero.
    PacingData() { data->Init(); }
};
}  // namespace

TEST_F(PacingData, NewRecordAndMissingKeysKeepTheDefaults) {
    // Holds one known key and one unknown one. The known value is taken, the unknown key is
    // ignored and the other fields keep their defaults.
    const auto doc = records::FromJson<AdvertisementData>(R"({"delayInGameInterstitial":10,"other":1})");
    EXPECT_EQ(doc.delayInGameInterstitial, 10);
    EXPECT_TRUE(doc.isInterstitialsActive);
    EXPECT_EQ(doc.delayInterstitialAtInterstitial, 120);
    EXPECT_EQ(doc.delayRewardedAtInterstitial, 30);
    EXPECT_EQ(doc.interstitialStartLevel, 13);
    EXPECT_EQ(doc.rewardedStarAmount, 50);
    // Compared as text, so the key names and their order are fixed too.
    EXPECT_EQ(records::ToJson(AdvertisementData{}),
              R"({"isInterstitialsActive":true,"delayInGameInterstitial":40,"delayInterstitialAtInterstitial":120,)"
              R"("delayRewardedAtInterstitial":30,"interstitialStartLevel":13,"rewardedStarAmount":50})");
}

TEST_F(PacingData, TimersStartAtZeroAndApplyingADocumentSavesAndRestartsThem) {
    EXPECT_EQ(data->InGameIntersTimer() + data->BetweenIntTimer() + data->BetweenRewAtIntTimer(), 0);
    EXPECT_TRUE(data->IsInGameIntersAvailable());
    AdvertisementData doc;
    doc.delayInGameInterstitial = 5;
    doc.delayInterstitialAtInterstitial = 7;
    doc.delayRewardedAtInterstitial = 3;
    data->SetData(doc);
    EXPECT_EQ(data->InGameIntersTimer(), 5);
    EXPECT_EQ(data->BetweenIntTimer(), 7);
    EXPECT_EQ(data->BetweenRewAtIntTimer(), 3);
    EXPECT_TRUE(run.Logs().Contains("InterstitialTimerData ResetTimer..."));

    // Saved data outlives the restart. A new asset of the same name therefore reads the stored
    // document, and the old pointer is not used again.
    run.Restart();
    auto* again = engine::Assets::Create<RemoteAdvertisementData>("RemoteAdvertisementData");
    again->Init();
    EXPECT_EQ(again->Data().delayInterstitialAtInterstitial, 7);
    EXPECT_EQ(again->BetweenIntTimer(), 0);  // timers are not saved
}

TEST_F(PacingData, NegativeDelaysLeaveTheTimersAndTimersNeverGoBelowZero) {
    data->SetData(AdvertisementData{});
    ASSERT_EQ(data->BetweenIntTimer(), 120);
    AdvertisementData doc;
    doc.delayInterstitialAtInterstitial = -1;
    doc.delayInGameInterstitial = -5;
    // A negative delay skips its own timer, so these two keep 120 and 40. The third delay has its
    // default in this document and restarts at 30.
    data->SetData(doc);
    EXPECT_EQ(data->BetweenIntTimer(), 120);
    EXPECT_EQ(data->InGameIntersTimer(), 40);
    data->ResetBetweenIntersTimer();
    EXPECT_EQ(data->BetweenIntTimer(), 120);

    // Negative values are ignored, not clamped to zero.
    data->SetBetweenIntTimer(-3);
    EXPECT_EQ(data->BetweenIntTimer(), 120);
    data->SetBetweenIntTimer(1);
    data->SetInGameIntersTimer(0);
    // The second call finds one timer already down from 1 to 0 and must leave it there.
    data->DecreaseTimers();
    data->DecreaseTimers();
    EXPECT_EQ(data->BetweenIntTimer(), 0);
    EXPECT_EQ(data->InGameIntersTimer(), 0);
    // 30 less the two calls.
    EXPECT_EQ(data->BetweenRewAtIntTimer(), 28);
}

TEST(BannerHeightTest, FromDensityAndScreenHeight) {
    struct Case {
        float dpi;
        int height;
        float expected;
    };
    // The results fit a density of dpi / 160 rounded to a whole number, with halves going to the
    // even side: 240 gives 1.5 and then 2. Pixel height divided by that picks 40 up to 400, 50 up
    // to 720 and 60 above, which is scaled back up. For 480 dpi and 2400 px: density 3, height
    // 800, so 60 * 3 = 180.
    for (const Case& c : {Case{480, 2400, 180}, Case{240, 1280, 100}, Case{160, 400, 40}, Case{160, 721, 60},
                          Case{160, 720, 50}, Case{400, 1920, 120} /* 2.5 goes to 2 */}) {
        EXPECT_EQ(BannerHeight::For(c.dpi, c.height), c.expected) << c.dpi << " dpi, " << c.height << " px";
    }
}

TEST(AdvertisementIdControllerTest, IdOrNoneOrDefault) {
    engine::HeadlessRunner run;
    auto& android = services::Services::Install<services::FakeAndroidBridge>();
    auto* controller = engine::SceneObject::Create("AdvertisementId")->AddBehaviour<AdvertisementIdController>();
    EXPECT_EQ(controller->GetAdvertisingId(), "fake-advertising-id");
    // An info record with an empty id and one with no id at all both give "none".
    android.advertisingIdInfo = services::AdvertisingIdInfo{std::string(), false};
    EXPECT_EQ(controller->GetAdvertisingId(), "none");
    android.advertisingIdInfo = services::AdvertisingIdInfo{std::nullopt, false};
    EXPECT_EQ(controller->GetAdvertisingId(), "none");
    // Here the whole record is gone, not just its id, which gives a different answer.
    android.advertisingIdInfo.reset();
    EXPECT_EQ(controller->GetAdvertisingId(), "DEFAULT");
}
