#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "ServiceProcess.h"
#include "app/Scenes.h"
#include "app/scenes/AdAssets.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "app/gameplay/GameplayScene.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopCollector.h"
#include "platform/ui/UISystem.h"
#include "toolbox/events/GameEvent.h"

using engine::SceneManager;
using Json = nlohmann::json;

namespace {

// The game started from its first scene against a chroma-services of its own; a run is played
// with one tap and lost; the collectors must hold the run's events in the order they were made.
struct AnalyticsEndToEnd : ::testing::Test {
    testsupport::TempDir serviceDir;
    std::unique_ptr<servicetest::ServiceProcess> service;
    engine::Config::Json savedSettings = engine::Config::Root();
    std::unique_ptr<engine::HeadlessRunner> run;

    void SetUp() override {
        servicetest::PrepareDataDir(serviceDir / "data");
        service = std::make_unique<servicetest::ServiceProcess>(serviceDir / "data");
        ASSERT_TRUE(service->Started()) << service->Stderr();
        auto settings = savedSettings;
        settings["analytics"]["servicesUrl"] = "http://127.0.0.1:" + std::to_string(service->http);
        settings["analytics"]["collector"]["flushSeconds"] = 0.02;
        for (auto& server : settings["internet"]["ntpServers"]) server["port"] = service->ntp;
        engine::Config::Set(settings);
        run = std::make_unique<engine::HeadlessRunner>();
    }
    void TearDown() override {
        run.reset();
        // The game's HTTP client keeps its connections open after the world has gone, and the
        // service waits for them on a polite stop: its data folder is thrown away anyway.
        if (service && service->Started()) service->Signal(SIGKILL);
        service.reset();
        engine::Config::Set(savedSettings);
    }

    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            run->Step();
        }
        return true;
    }
    // Steps frames in real time (the collector's worker and the HTTP client are real threads).
    bool StepInRealTimeUntil(const std::function<bool()>& done, double seconds) {
        return StepUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return done();
        }, seconds);
    }
    Json Events() {
        httplib::Client client("127.0.0.1", service->http);
        auto reply = client.Get("/api/events?limit=10000");
        return reply && reply->status == 200 ? Json::parse(reply->body) : Json::array();
    }
    // "<service> <name>[ <eventId or status>]" of the stored events, by sequence.
    std::vector<std::string> Stored() {
        Json events = Events();
        std::sort(events.begin(), events.end(),
                  [](const Json& a, const Json& b) { return a["sequence"].get<long long>() < b["sequence"].get<long long>(); });
        std::vector<std::string> out;
        for (const auto& e : events) {
            std::string line = e["service"].get<std::string>() + " " + e["name"].get<std::string>();
            const Json& p = e["parameters"];
            if (p.contains("eventId")) line += " " + p["eventId"].get<std::string>();
            if (p.contains("status")) line += " " + std::to_string(p["status"].get<int>());
            out.push_back(line);
        }
        return out;
    }
};

// The lines of `all` that are in `wanted`, in their order in `all`.
std::vector<std::string> Among(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const auto& line : all)
        if (std::find(wanted.begin(), wanted.end(), line) != wanted.end()) out.push_back(line);
    return out;
}

}  // namespace

TEST_F(AnalyticsEndToEnd, TheRunsEventsReachTheCollectorsInOrder) {
    int failed = 0;
    engine::Response<> onFail;
    onFail.AddListener([&] { ++failed; });
    engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onFailGame")->RegisterListener(&onFail);

    app::RegisterScenes();
    app::GetAdAssets().policies->Init();
    app::GetAdAssets().policies->SetIsAccepted(true);  // a player who answered before
    SceneManager::LoadScene(app::FirstScenePath);
    auto menuShown = [] {
        return SceneManager::GetSceneByPath(app::MainMenuScenePath) && ui::UISystem::Get().LocateButton("PlayBtn");
    };
    ASSERT_TRUE(StepUntil(menuShown, 30));
    run->AdvanceSeconds(1);  // the transition ends
    auto play = ui::UISystem::Get().LocateButton("PlayBtn");
    ASSERT_TRUE(play);
    input::PushTap(input::Input::System(), *play);
    ASSERT_TRUE(StepUntil([] { return SceneManager::GetSceneByPath(app::GameplayScenePath) != nullptr; }, 30));
    run->AdvanceSeconds(2);
    input::PushTap(input::Input::System(), {270, 480});  // the run starts, and with no more taps it is lost
    ASSERT_TRUE(StepUntil([&] { return failed > 0; }, 30));

    const std::vector<std::string> wanted{
        "app-analytics panel_menu", "game-analytics design panel_menu",  "app-analytics button_play",
        "game-analytics design button_play", "app-analytics run_start", "game-analytics progression 1",
        "app-analytics run_fail", "game-analytics progression 3"};
    std::vector<std::string> stored;
    EXPECT_TRUE(StepInRealTimeUntil([&] {
        stored = Stored();
        return Among(stored, wanted).size() >= wanted.size();
    }, 20));
    EXPECT_EQ(Among(stored, wanted), (std::vector<std::string>{
                                         "game-analytics design panel_menu", "app-analytics panel_menu",
                                         "game-analytics design button_play", "app-analytics button_play",
                                         "game-analytics progression 1", "app-analytics run_start",
                                         "game-analytics progression 3", "app-analytics run_fail"}));
    EXPECT_NE(std::find(stored.begin(), stored.end(), "social activate_app"), stored.end());
}
