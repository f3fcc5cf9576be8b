/*
 * Checks two start-up pieces against fakes: the start of the social SDK, which reports success or
 * failure through event channels, and the search for this device's advertising id in a list of
 * test users. The fixture hangs a counting listener on each channel, so a test acts, steps frames
 * where needed, and then reads the counters, the fake's call counts and the log.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "ads/AdvertisementIdController.h"
#include "analytics/FacebookInit.h"
#include "analytics/TestDeviceHandler.h"
#include "platform/engine/Time.h"
#include "platform/services/FakeAndroidBridge.h"

using namespace analytics;
using analyticstest::AnalyticsWorld;
using Norra::Toolbox::GameEvent;

namespace {
struct ServicesStart : ::testing::Test, AnalyticsWorld {
    int initialized = 0, failed = 0, fetched = 0;
    engine::Response<> onInit, onFail, onFetched;
    // The listener holds a reference to the counter and the channel is handed the response's
    // address, so both are fixture members that live as long as the test. Each channel needs its
    // own response, as a shared one would feed several counters.
    GameEvent* Counting(const std::string& name, engine::Response<>& r, int& count) {
        auto* channel = engine::Assets::Create<GameEvent>(name);
        r.AddListener([&count] { ++count; });
        channel->RegisterListener(&r);
        return channel;
    }
    FacebookInit* Facebook() {
        auto* f = Make<FacebookInit>("FacebookInit");
        f->onFacebookInitialized = Counting("onFacebookInitialized", onInit, initialized);
        f->OnFacebookInitializedFailed = Counting("OnFacebookInitializedFailed", onFail, failed);
        return f;
    }
};
}  // namespace

TEST_F(ServicesStart, SocialStartReportsSuccessFailureOrOnlyActivates) {
    auto* f = Facebook();
    f->Init();
    run.Step(2);
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(run.Logs().Contains("Initialize the Facebook SDK"));
    EXPECT_EQ(social.CallCount("ActivateApp"), 1);

    f->Init();  // already started: activation only
    run.Step(2);
    EXPECT_EQ(social.CallCount("ActivateApp"), 2);
    EXPECT_EQ(social.CallCount("Init"), 1);
    // The sum is still 1 from the first start, so the second call raised neither channel.
    EXPECT_EQ(initialized + failed, 1);

    // With the flag cleared, Init goes through the full start again instead of activation only,
    // and this time it ends in the failure channel.
    social.SetInitialized(false);
    social.initSucceeds = false;
    f->Init();
    run.Step(2);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(run.Logs().Contains("Failed to Initialize the Facebook SDK"));
    social.ShowOwnScreen(true);
    run.Step(1);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    social.ShowOwnScreen(false);
    run.Step(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(ServicesStart, TestDevicesAreFoundByTheirAdvertisingIdOnce) {
    services::Services::Install<services::FakeAndroidBridge>();
    Make<ads::AdvertisementIdController>("AdvertisementIdController");
    auto* handler = engine::Assets::Create<TestDeviceHandler>("TestDeviceHandler");
    handler->onTestDeviceFetched = Counting("onTestDeviceFetched", onFetched, fetched);
    // An empty list still fetches the id but matches nothing, so the channel stays silent.
    handler->AddTestUsers({});
    ASSERT_TRUE(handler->AdId());
    const std::string id = *handler->AdId();
    EXPECT_EQ(id, "fake-advertising-id");
    EXPECT_TRUE(run.Logs().Contains("[TestDeviceHandler] adID " + id));
    EXPECT_EQ(fetched, 0);
    // The id stands twice behind a stranger's, yet the channel is raised once.
    handler->AddTestUsers({{{"someone-else"}, {id}, {id}}});
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(run.Logs().Count("[TestDeviceHandler] Ad Id found on list action invoked"), 1);
    // One end line for each of the two AddTestUsers calls, the empty one included.
    EXPECT_EQ(run.Logs().Count("[TestDeviceHandler] RequestAdvertisingIdentifierAsync end..."), 2);
}
