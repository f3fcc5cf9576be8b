// The game against chroma-services: a companion player's runs and score checkpoints arrive at the
// report endpoint encrypted and pinned, and the service reads them back decrypted, in order.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ServiceProcess.h"
#include "app/Scenes.h"
#include "app/gameplay/GameplayScene.h"
#include "app/gameplay/RunAssets.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopDevice.h"
#include "platform/ui/UISystem.h"
#include "rewards/PlumoPostRequestSender.h"

using engine::SceneManager;

namespace {

struct EndToEnd : ::testing::Test {
    testsupport::TempDir temp;
    std::unique_ptr<servicetest::ServiceProcess> service;
    std::unique_ptr<engine::HeadlessRunner> run;

    void SetUp() override {
        const auto dataDir = temp / "services";
        servicetest::PrepareDataDir(dataDir);
        service = std::make_unique<servicetest::ServiceProcess>(dataDir);
        ASSERT_TRUE(service->Started()) << service->Stderr();
        // The dev profile, pointed at this service's ports and pin.
        engine::Config::Load(engine::Config::DefaultProfilePath());
        std::string text = engine::Config::Root().dump();
        Replace(text, "127.0.0.1:8470", "127.0.0.1:" + std::to_string(service->http));
        Replace(text, "127.0.0.1:8471", "127.0.0.1:" + std::to_string(service->https));
        auto settings = engine::Config::Json::parse(text);
        settings["pinning"] = {{"publicKeyFile", (dataDir / "report-key.pin").string()}};
        engine::Config::Set(settings);
        // The endpoint document names this service's report port; the checkpoints start low.
        PutDocument("PlumoPostRequestData", R"({"uri":"https://127.0.0.1:)" + std::to_string(service->https) + R"(/v1/encEvent"})");
        PutDocument("DefaultFirebaseCheckpointData", R"({"ScoreCheckpoints":[3,6,9]})");
        services::DesktopDevice::Reset();
        services::DesktopDevice::Current().SetCompanionInstalled(true);
        run = std::make_unique<engine::HeadlessRunner>();
    }
    void TearDown() override {
        run.reset();
        // The game's pooled connections would hold the service's orderly stop for its keep-alive
        // time; nothing of it is needed any more.
        if (service) {
            service->Signal(SIGKILL);
            service->Wait();
        }
        services::DesktopDevice::Reset();
        engine::Config::Load(engine::Config::DefaultProfilePath());
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    void PutDocument(const std::string& name, const std::string& body) {
        httplib::Client c("127.0.0.1", service->http);
        auto res = c.Put("/api/documents/" + name, body, "application/json");
        ASSERT_TRUE(res && res->status == 200) << name;
    }
    nlohmann::json Reports() {
        httplib::Client c("127.0.0.1", service->http);
        auto res = c.Get("/api/reports?limit=100");
        return res && res->status == 200 ? nlohmann::json::parse(res->body) : nlohmann::json::array();
    }
    // Steps frames (with a little real time for the network) until `done`.
    bool StepUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            run->Step(1);
        }
        return true;
    }
    bool Press(const std::string& button) {
        auto where = ui::UISystem::Get().LocateButton(button);
        if (!where) return false;
        input::PushTap(input::Input::System(), *where);
        run->Step();
        return true;
    }
};

TEST_F(EndToEnd, ACompanionPlayersRunAndScoreArriveDecryptedInOrder) {
    app::RegisterScenes();
    SceneManager::LoadScene(app::FirstScenePath);
    // A first start: the player accepts the policy and agrees to ads where they are asked.
    ASSERT_TRUE(StepUntil([this] {
        Press("AcceptBtn") || Press("AgreeBtn");
        auto* sender = rewards::PlumoPostRequestSender::Instance();
        return sender && !sender->UserKeyId().empty() && SceneManager::GetSceneByPath(app::MainMenuScenePath) &&
               ui::UISystem::Get().LocateButton("PlayBtn");
    }));
    ASSERT_TRUE(Press("PlayBtn"));
    ASSERT_TRUE(StepUntil([] { return SceneManager::GetSceneByPath(app::GameplayScenePath) != nullptr; }));
    ASSERT_TRUE(StepUntil([&] { return Reports().size() >= 1; }));
    // Each report goes on its own connection; the next score comes once the last report is in.
    auto* score = app::GetRunAssets().scoreDataSO;
    score->SetCurrentScore(1);
    score->SetCurrentScore(2);  // below the first checkpoint: no report
    score->SetCurrentScore(3);
    ASSERT_TRUE(StepUntil([&] { return Reports().size() >= 2; })) << Reports().dump();
    score->SetCurrentScore(4);
    ASSERT_TRUE(StepUntil([&] { return Reports().size() >= 3; })) << Reports().dump();

    nlohmann::json reports = Reports();
    std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a["id"] < b["id"]; });
    ASSERT_EQ(reports.size(), 3u) << reports.dump();
    const std::pair<const char*, double> expected[] = {{"play_count", 1}, {"score", 3}, {"score", 4}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& r = reports[i];
        EXPECT_TRUE(r["accepted"].get<bool>()) << r.dump();
        EXPECT_EQ(r["report"]["eventType"], expected[i].first);
        EXPECT_EQ(r["report"]["eventValue"], expected[i].second);
        EXPECT_EQ(r["report"]["userKeyId"], services::DesktopDevice::Current().companion.userId);
        EXPECT_EQ(r["report"]["platform"], "Android");
        EXPECT_EQ(r["report"].size(), 18u);
    }
}

}  // namespace
