/*
 * Runs the desktop versions of remote config, app analytics, game analytics and push messaging
 * against a real local service process, and checks what the service stored or sent back. A test
 * starts the service, points the settings at its port, which also creates the headless world, and
 * only then makes the object under test. Replies come from real threads and sockets, so results
 * are awaited by stepping frames against a wall-clock limit. TearDown takes down the world first,
 * then the service, and restores the settings last.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "ServiceProcess.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopAppAnalytics.h"
#include "platform/services/DesktopCollector.h"
#include "platform/services/DesktopGameAnalytics.h"
#include "platform/services/DesktopPushMessaging.h"
#include "platform/services/DesktopRemoteConfig.h"

using Json = nlohmann::json;
using services::LastFetchStatus;
using services::TaskOutcome;

namespace {

// The desktop stand-ins against a chroma-services of their own.
struct StandIns : ::testing::Test {
    // Declared first and so destroyed last: the service's data folder outlives the process that
    // uses it.
    testsupport::TempDir serviceDir;
    std::unique_ptr<servicetest::ServiceProcess> service;
    // Copied when the fixture is built, before a test changes the global settings, so TearDown can
    // put them back for the next test.
    engine::Config::Json savedSettings = engine::Config::Root();
    std::unique_ptr<engine::HeadlessRunner> run;

    // Port 0 lets the service take a free port, which is then read from service->http. A fixed
    // port is passed to bring the service back at an address already written into the settings.
    void Start(int httpPort = 0) {
        service = std::make_unique<servicetest::ServiceProcess>(
            serviceDir / "data", std::vector<std::string>{"--http-port", std::to_string(httpPort), "--https-port", "0",
                                                          "--ntp-port", "0"});
        ASSERT_TRUE(service->Started()) << service->Stderr();
    }
    // Kills the process instead of asking it to stop, so open client connections cannot delay the
    // end. The data folder stays, and a later Start uses it again.
    void Stop() {
        service->Signal(SIGKILL);
        service.reset();
    }
    // Needs a known port, so it follows Start. It begins from the saved settings, not the current
    // ones, and creates the world last so that the world comes up with the new values.
    void UseSettings(int httpPort) {
        auto settings = savedSettings;
        settings["analytics"]["servicesUrl"] = "http://127.0.0.1:" + std::to_string(httpPort);
        // Short flush and retry times let delivery, and recovery after an outage, fit well inside
        // the ten seconds StepUntil allows by default.
        settings["analytics"]["collector"]["flushSeconds"] = 0.02;
        settings["analytics"]["collector"]["maxRetrySeconds"] = 0.2;
        settings["sdk"]["remoteConfig"] = Json{{"use", "desktop"}};
        engine::Config::Set(settings);
        run = std::make_unique<engine::HeadlessRunner>();
    }
    void SetUp() override { servicetest::PrepareDataDir(serviceDir / "data"); }
    void TearDown() override {
        run.reset();
        if (service) Stop();
        engine::Config::Set(savedSettings);
    }
    // Steps frames in real time until `done`.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds succeeds without
        // stepping a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            run->Step();
        }
        return true;
    }
    httplib::Result Api(const std::string& method, const std::string& path, const std::string& body = {}) {
        httplib::Client client("127.0.0.1", service->http);
        return method == "PUT" ? client.Put(path, body, "application/json") : client.Get(path);
    }
    std::vector<std::string> StoredNames() {
        auto reply = Api("GET", "/api/events?limit=10000");
        std::vector<std::string> names;
        // No reply or an error status gives an empty list, which a comparison with expected names
        // then reports as a mismatch.
        if (reply && reply->status == 200)
            for (const auto& e : Json::parse(reply->body)) names.push_back(e["name"].get<std::string>());
        return names;
    }
};

}  // namespace

TEST_F(StandIns, RemoteConfigFetchesActivatesAndIsThrottled) {
    Start();
    UseSettings(service->http);
    services::DesktopRemoteConfig remote;
    std::optional<TaskOutcome> outcome;
    // A maximum age of zero means that no earlier result is fresh enough, so the service is asked.
    remote.Fetch(std::chrono::seconds(0), [&](TaskOutcome o) { outcome = o; });
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, TaskOutcome::Completed);
    EXPECT_EQ(remote.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(remote.GetValue("DefaultAdvertisementData").source, services::ValueSource::StaticValue);  // not active yet
    std::optional<bool> changed;
    remote.Activate([&](bool c) { changed = c; });
    ASSERT_TRUE(StepUntil([&] { return changed.has_value(); }));
    EXPECT_TRUE(*changed);
    EXPECT_EQ(remote.GetValue("DefaultAdvertisementData").source, services::ValueSource::RemoteValue);
    EXPECT_NE(remote.GetValue("DefaultAdvertisementData").StringValue().find('{'), std::string::npos);

    // The service now refuses a fetch within 3600 seconds of the last one. The fetch above was
    // moments ago, so the next one that reaches the service must fail as throttled.
    auto put = Api("PUT", "/api/settings", R"({"fetchThrottleSeconds":3600})");
    ASSERT_TRUE(put && put->status == 200);
    outcome.reset();
    remote.Fetch(std::chrono::seconds(0), [&](TaskOutcome o) { outcome = o; });
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, TaskOutcome::Faulted);
    EXPECT_EQ(remote.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(remote.Info().lastFetchFailureReason, services::FetchFailureReason::Throttled);
    // The throttle ends about 60 minutes from now; asking for more than 59 leaves a minute for the
    // time the test itself takes.
    EXPECT_GT(remote.Info().throttledEndTime, std::chrono::system_clock::now() + std::chrono::minutes(59));

    outcome.reset();
    remote.Fetch(std::chrono::seconds(3600), [&](TaskOutcome o) { outcome = o; });  // young enough: not asked
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }));
    // The throttle still holds, so a request would have faulted; completing shows that the earlier
    // result was used.
    EXPECT_EQ(*outcome, TaskOutcome::Completed);
}

TEST_F(StandIns, EventsWaitWhileTheCollectorIsAwayAndGoInOrderWhenItIsBack) {
    // A free port, known before the service listens on it.
    Start();
    // Copied before Stop destroys the process object that holds it.
    const int port = service->http;
    Stop();
    UseSettings(port);
    services::DesktopAppAnalytics app;
    for (int i = 0; i < 5; ++i) app.LogEvent("early_" + std::to_string(i), {{"i", static_cast<long long>(i)}});
    auto& collector = services::DesktopCollector::Shared();
    ASSERT_TRUE(StepUntil([&] { return !collector.Reachable(); }));
    EXPECT_TRUE(std::filesystem::exists(run->DataDir() / "analytics-spool.jsonl"));
    // All five early events are still held, none dropped by the failed sending.
    EXPECT_EQ(collector.Pending(), 5u);

    // The same port again, because the settings still carry the address built from it.
    Start(port);
    // Logged after the return while the early events may still be waiting; it must not overtake
    // them.
    app.LogEvent("late", {});
    // The worker's line reaches the log through the main thread, a frame or so later.
    ASSERT_TRUE(StepUntil([&] { return collector.Pending() == 0 && run->Logs().Contains("The collector answers again"); }));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"early_0", "early_1", "early_2", "early_3", "early_4", "late"}));
    EXPECT_FALSE(std::filesystem::exists(run->DataDir() / "analytics-spool.jsonl"));
}

// Ad and resource events of the game-analytics service keep their custom fields up to the store.
TEST_F(StandIns, GameAnalyticsAdAndResourceEventsCarryTheirCustomFields) {
    Start();
    UseSettings(service->http);
    services::DesktopGameAnalytics ga;
    ga.Initialize();
    // One field each of text, whole number and fraction, so that each type is checked on its way
    // to the store, where the keys gain the prefix "custom.".
    const services::CustomFields fields{{"where", std::string("wheel")}, {"count", 3LL}, {"rate", 0.5}};
    ga.NewAdEvent(services::AnalyticsAdAction::Show, services::AnalyticsAdType::RewardedVideo, "NetA", "spin", fields);
    ga.NewResourceEvent(services::AnalyticsResourceFlow::Source, "star", 25, "wheel", "spin", fields);
    Json stored;
    ASSERT_TRUE(StepUntil([&] {
        auto reply = Api("GET", "/api/events?limit=100");
        // A failed request becomes an empty array, so the wait simply polls again.
        stored = reply && reply->status == 200 ? Json::parse(reply->body) : Json::array();
        return stored.size() >= 2;
    }));
    for (const char* name : {"ad", "resource"}) {
        SCOPED_TRACE(name);
        // Looked up by name, so the test does not depend on which of the two events was stored
        // first.
        auto e = std::find_if(stored.begin(), stored.end(), [&](const Json& j) { return j["name"] == name; });
        ASSERT_NE(e, stored.end());
        const Json& p = (*e)["parameters"];
        EXPECT_EQ(p["custom.where"], "wheel");
        EXPECT_EQ(p["custom.count"], 3);
        EXPECT_EQ(p["custom.rate"], 0.5);
    }
}

TEST_F(StandIns, PushMessagesHeldForTheDevicesTokenAreDeliveredOnceInOrder) {
    Start();
    UseSettings(service->http);
    // Extends the current settings, which already hold this service's address, and is applied
    // before the messaging object is made so that the short delays are in place.
    auto settings = engine::Config::Root();
    settings["sdk"]["pushMessaging"] = Json{{"use", "desktop"}, {"tokenSeconds", 0.01}, {"pollSeconds", 0.05}};
    engine::Config::Set(settings);
    services::DesktopPushMessaging push;
    std::string token;
    std::vector<std::string> titles;
    push.AddTokenReceivedListener([&](const std::string& t) { token = t; });
    push.AddMessageReceivedListener([&](const services::PushMessage& m) { titles.push_back(m.notificationTitle); });
    // Messages are addressed to the device by its token, so nothing can be posted until it has
    // arrived.
    ASSERT_TRUE(StepUntil([&] { return !token.empty(); }));
    for (const char* title : {"first", "second"}) {
        httplib::Client client("127.0.0.1", service->http);
        Json body{{"device", token}, {"title", title}, {"body", "b"}, {"data", {{"k", "v"}}}};
        auto reply = client.Post("/api/push", body.dump(), "application/json");
        ASSERT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no reply");
    }
    ASSERT_TRUE(StepUntil([&] { return titles.size() >= 2; }));
    // Covers about six poll intervals of 0.05 seconds; a message delivered again would add a third
    // title and break the exact comparison below.
    run->AdvanceSeconds(0.3);  // later polls bring nothing again
    EXPECT_EQ(titles, (std::vector<std::string>{"first", "second"}));
}
