#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "TestSupport.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopAdMediation.h"
#include "platform/services/DesktopAndroidBridge.h"
#include "platform/services/DesktopAppAnalytics.h"
#include "platform/services/DesktopDevice.h"
#include "platform/services/FakeAdMediation.h"
#include "platform/services/FakeAppAnalytics.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Services.h"
#include "platform/services/SocialSdk.h"

using namespace services;
using engine::Config;
using engine::HeadlessRunner;
using engine::LogLevel;

namespace {

// Puts settings in for one test and the previous ones back after it.
class ScopedSettings {
public:
    // The old settings are copied in the initialiser, before the body replaces them. Tests declare
    // this ahead of the runner, so the settings are in place when it starts and go back only after
    // it is gone.
    explicit ScopedSettings(Config::Json settings) : saved_(Config::Root()) { Config::Set(std::move(settings)); }
    ~ScopedSettings() { Config::Set(saved_); }

private:
    Config::Json saved_;
};

TEST(Services, ChooseEachSdkFromTheSettingsProfile) {
    // The entries cover different forms of a setting: a name, an object with use, an object
    // without it, an unknown name and a value of the wrong kind.
    ScopedSettings settings(Config::Json::parse(R"({"sdk": {
        "adMediation": "fake",
        "appAnalytics": {"use": "fake", "dependencySeconds": 3},
        "remoteConfig": {"dependencySeconds": 3},
        "socialSdk": "native",
        "pushMessaging": 7
    }})"));
    HeadlessRunner run;
    EXPECT_NE(dynamic_cast<FakeAdMediation*>(&Services::Get<AdMediation>()), nullptr);
    EXPECT_NE(dynamic_cast<FakeAppAnalytics*>(&Services::Get<AppAnalytics>()), nullptr);
    EXPECT_EQ(dynamic_cast<FakeRemoteConfig*>(&Services::Get<RemoteConfig>()), nullptr);  // object without "use"
    EXPECT_NE(dynamic_cast<DesktopAndroidBridge*>(&Services::Get<AndroidBridge>()), nullptr);  // no entry
    // Unknown names and values that are no names: the desktop stand-in, one warning each.
    EXPECT_EQ(&Services::Get<SocialSdk>(), &Services::Get<SocialSdk>());
    Services::Get<PushMessaging>();
    // SocialSdk was asked for twice but warned once, as the choice is made a single time. The 7
    // for pushMessaging gives the second warning.
    EXPECT_EQ(run.Logs().Count(LogLevel::Warning), 2);
    EXPECT_TRUE(run.Logs().Contains("'native' for \"socialSdk\""));

    // The same SDK until replaced; a test's own goes in; a restart chooses anew.
    AdMediation* first = &Services::Get<AdMediation>();
    EXPECT_EQ(&Services::Get<AdMediation>(), first);
    auto& mine = Services::Install<FakeAdMediation>();
    EXPECT_EQ(&Services::Get<AdMediation>(), &mine);
    // Setting null clears the choice, and the next Get goes back to the settings, which name the
    // fake.
    Services::Set<AdMediation>(nullptr);
    EXPECT_NE(dynamic_cast<FakeAdMediation*>(&Services::Get<AdMediation>()), nullptr);
    run.Restart();
    EXPECT_NE(&Services::Get<AdMediation>(), &mine);
}

TEST(FakeSdk, AnswersOnTheMainThreadNextFrameAfterADelayOrWhenReleased) {
    HeadlessRunner run;
    auto& analytics = Services::Install<FakeAppAnalytics>();
    analytics.dependencyStatus = DependencyStatus::UnavailableMissing;
    std::vector<DependencyStatus> answers;
    auto check = [&] { Services::Get<AppAnalytics>().CheckAndFixDependencies([&](DependencyStatus s) { answers.push_back(s); }); };

    check();
    EXPECT_TRUE(answers.empty());  // never inside the call
    run.Step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], DependencyStatus::UnavailableMissing);

    analytics.AnswerAfter(0.5);
    check();
    // 0.4 s is short of the 0.5 s delay; the further 0.2 s make 0.6 and pass it.
    run.AdvanceSeconds(0.4);
    EXPECT_EQ(answers.size(), 1u);
    run.AdvanceSeconds(0.2);
    EXPECT_EQ(answers.size(), 2u);

    analytics.HoldAnswers();
    check();
    check();
    run.AdvanceSeconds(30);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(analytics.HeldAnswerCount(), 2);
    // Releasing only makes the answers due; they arrive in the next step, so even a released
    // answer never comes inside the call. Both held ones then come together, 2 + 2 = 4.
    analytics.ReleaseAnswers();
    EXPECT_EQ(answers.size(), 2u);
    run.Step();
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(analytics.CallCount("CheckAndFixDependencies"), 4);

    // A fake that has been replaced before its answer says nothing more.
    analytics.AnswerAfter(0);
    check();
    // The reference analytics names the replaced fake from here on and is not used again.
    Services::Install<FakeAppAnalytics>();
    run.Step(2);
    EXPECT_EQ(answers.size(), 4u);
}

TEST(FakeAdMediation, PlaysLoadAndShowThroughTheCallbacks) {
    HeadlessRunner run;
    auto& ads = Services::Install<FakeAdMediation>();
    std::vector<std::string> seen;
    // The listeners write to one list, which checks the order between different callbacks and not
    // just their number.
    ads.Rewarded.OnAdLoaded.AddListener([&](const std::string& unit, const AdInfo&) { seen.push_back("loaded " + unit); });
    ads.Rewarded.OnAdDisplayed.AddListener([&](const std::string&, const AdInfo& i) { seen.push_back("displayed " + i.placement); });
    ads.Rewarded.OnAdReceivedReward.AddListener([&](const std::string&, const Reward& r, const AdInfo&) { seen.push_back("reward " + r.label); });
    ads.Rewarded.OnAdHidden.AddListener([&](const std::string&, const AdInfo&) { seen.push_back("hidden"); });
    ads.Rewarded.OnAdDisplayFailed.AddListener([&](const std::string&, const ErrorInfo&, const AdInfo&) { seen.push_back("display failed"); });

    // Showing without a loaded ad reports a display failure, listed ahead of the load asked for
    // afterwards.
    ads.ShowRewardedAd("r1", "spin", {});  // nothing loaded
    ads.LoadRewardedAd("r1");
    EXPECT_FALSE(ads.IsRewardedAdReady("r1"));
    run.Step();
    EXPECT_TRUE(ads.IsRewardedAdReady("r1"));
    ads.ShowRewardedAd("r1", "spin", {});
    EXPECT_FALSE(ads.IsRewardedAdReady("r1"));  // used up by the show
    run.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"display failed", "loaded r1", "displayed spin", "reward coins", "hidden"}));
}

TEST(DesktopStandIns, AnswerLaterWithTheirSettings) {
    ScopedSettings settings(Config::Json::parse(R"({"sdk": {
        "appAnalytics": {"use": "desktop", "dependencyStatus": "UnavailableUpdating", "dependencySeconds": 1.0},
        "adMediation": {"use": "desktop", "startSeconds": 0.5, "consentDialogState": 1}
    }})"));
    HeadlessRunner run;
    std::optional<DependencyStatus> status;
    Services::Get<AppAnalytics>().CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
    // Starts at a value the settings do not use, so 1 can only have come from the callback.
    int consentState = -1;
    auto& ads = Services::Get<AdMediation>();
    ads.OnSdkInitialized.AddListener([&](const SdkConfiguration& c) { consentState = c.consentDialogState; });
    ads.SetSdkKey("key");
    ads.InitializeSdk();
    // The checks fall at 0.4, 0.6 and 1.1 s: before the start at 0.5, between it and the
    // dependency answer at 1.0, and after both.
    run.AdvanceSeconds(0.4);
    EXPECT_FALSE(ads.IsInitialized());
    run.AdvanceSeconds(0.2);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(consentState, 1);
    EXPECT_FALSE(status);
    run.AdvanceSeconds(0.5);
    EXPECT_EQ(status, DependencyStatus::UnavailableUpdating);
}

class DeviceFiles : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsoleOutput(false); }
    void TearDown() override {
        // The device is global, so a description set by one test would otherwise reach the next.
        DesktopDevice::Reset();
        engine::Log::SetConsoleOutput(true);
    }
    std::filesystem::path Write(const std::string& text) {
        auto path = dir_ / "device.json";
        std::ofstream(path) << text;
        return path;
    }
    testsupport::TempDir dir_;
};

TEST_F(DeviceFiles, BadDescriptionsGiveTheDefaultDeviceWithOneWarning) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* warning;
    };
    const Case cases[] = {
        {"missing file", nullptr, "Cannot read"},
        {"not JSON", "{\"screenDpi\": 420,", "not usable"},
        {"not an object", "[1, 2]", "not usable"},
        {"wrong kind", R"({"screenDpi": "high"})", "screenDpi"},
        {"wrong kind inside", R"({"launchExtras": [{"key": 5}]})", "launchExtras[0].key"},
        {"out of range", R"({"screenDpi": -3})", "positive"},
        {"negative inset", R"({"safeArea": {"top": -1}})", "negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so the count of one warning belongs to that case alone.
        engine::LogCapture logs;
        auto path = c.text ? Write(c.text) : dir_ / "absent.json";
        DeviceDescription d = LoadDeviceDescription(path);
        // Comparing the JSON forms checks the description as a whole, not just the field at fault.
        EXPECT_EQ(records::ToJson(d), records::ToJson(DeviceDescription{}));
        EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(logs.Contains(c.warning)) << logs.Joined();
        std::filesystem::remove(dir_ / "device.json");
    }
}

TEST_F(DeviceFiles, TheShippedDescriptionAndFlagsAnswerThroughTheBridge) {
    engine::LogCapture logs;
    DeviceDescription d = LoadDeviceDescription(testsupport::BinDir() / "config" / "device.json");
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0) << logs.Joined();
    EXPECT_TRUE(d.CompanionInstalled());
    d.SetVpn(true);
    EXPECT_TRUE(d.PutLaunchExtra("USER_ID=u1"));
    EXPECT_FALSE(d.PutLaunchExtra("=x"));
    DesktopDevice::Set(d);

    HeadlessRunner run;
    auto& bridge = Services::Get<AndroidBridge>();
    EXPECT_EQ(bridge.GetLaunchIntent().GetStringExtra("USER_ID"), "u1");
    EXPECT_FALSE(bridge.GetLaunchIntent().GetStringExtra("DEVICE_ID"));
    EXPECT_TRUE(bridge.HasLaunchIntentForPackage(d.companion.packageName));
    // Android's capability text, read the way the VPN check reads it.
    auto caps = bridge.ActiveNetworkCapabilitiesText();
    ASSERT_TRUE(caps);
    std::smatch m;
    // The group takes as little as it can and ends at the first whitespace, so the transports must
    // stand together without spaces, with whitespace after them.
    ASSERT_TRUE(std::regex_search(*caps, m, std::regex(R"(Transports:\s(.*?)\s)")));
    EXPECT_EQ(m[1].str(), "WIFI|VPN");

    // The bridge looks at the current device on each call, so a change made here shows in the
    // bridge obtained earlier. An empty list of transports means no network, hence no text.
    DesktopDevice::Current().networkTransports.clear();
    EXPECT_FALSE(bridge.ActiveNetworkCapabilitiesText());
    DesktopDevice::Current().SetCompanionInstalled(false);
    Intent toCompanion;
    toCompanion.SetClassName(d.companion.packageName, d.companion.packageName + ".TransparentActivity");
    // Starting an activity of a package that is no longer installed throws, as on Android.
    EXPECT_THROW(bridge.StartActivity(toCompanion), AndroidException);
}

}  // namespace
