/*
 * Times a report at two depths: the encryption of a 600-byte text alone, and the whole
 * SendPostRequest call on the thread that makes it. Both runs create the headless engine first and
 * then load the same report settings. The second also builds a scene in which the sender and its
 * helper share one user and one token object, fills in the user's ids and calls InitAndroid before
 * the first report. Log switch, device state and configuration belong to the process, not to one
 * run.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/engine/Assets.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopAndroidBridge.h"
#include "platform/services/DesktopDevice.h"
#include "platform/services/Services.h"
#include "rewards/PlumoCryptor.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"
#include "rewards/PlumoPostRequestSender.h"
#include "rewards/PostRequestBody.h"

namespace {

// Loads the default profile, changes a copy of it and sets that copy as the configuration, so
// profile values not named here stay in force.
void UseReportSettings() {
    engine::Config::Load(engine::Config::DefaultProfilePath());
    engine::Config::Json settings = engine::Config::Root();
    settings["report"]["key"] = "Q4vor1ek-T7mmsul";
    settings["report"]["vector"] = "08030600050708010309050500080603";
    // This replaces the whole pinning object, while the two lines above change single members of
    // report.
    settings["pinning"] = {{"publicKey", "3082020A0282020100C0FFEE"}};
    engine::Config::Set(settings);
}

// A report as the game sends it: about 600 bytes of JSON.
std::string TypicalReport() {
    rewards::PostRequestBody body;
    body.eventValidationId = "k3Qz1798761600";
    body.userKeyId = "8f14e45f-ceea-467f-a8f5-0c2b6d1e9a33";
    body.deviceKeyId = "c9f0f895-fb98-4b91-9e1f-4a0cb5b7d2e1";
    body.offerKeyId = "chroma-climb-android";
    body.eventType = "ad";
    body.eventValue = 1;
    body.revenue = 0.0123456789;
    body.extraValue = std::string(150, 'x');
    body.country = "DE";
    body.adSource = "Lumen Exchange";
    body.adType = "REWARDED";
    body.adUnitId = "dev-rewarded-d4e5f6";
    body.currency = "";
    std::string json = records::ToJson(body);
    // Fixes the size at exactly 600 bytes. Shorter JSON is padded with spaces, which a parser
    // accepts after the value; longer JSON would be cut off and no longer parse, so keep the
    // fields above short enough.
    json.resize(600, ' ');
    return json;
}
}  // namespace

static void BM_PlumoCryptorEncrypt600Bytes(benchmark::State& state) {
    engine::HeadlessRunner run;
    UseReportSettings();
    const std::string report = TypicalReport();
    for (auto _ : state) benchmark::DoNotOptimize(rewards::PlumoCryptor::Encrypt(report));
    // Counts the plain text's bytes, not those of the encrypted result.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(report.size()));
}
BENCHMARK(BM_PlumoCryptorEncrypt600Bytes);

// One report on the main thread, as the shipped game makes it (log off): the package query and
// the network capabilities through the desktop bridge, the gates, the JSON, the cipher, Base64 and
// the start of the request. The requests go to a closed loopback port; their results are drained
// between batches, outside the timing.
static void BM_ReportOnTheMainThread(benchmark::State& state) {
    engine::HeadlessRunner run;
    UseReportSettings();
    engine::Log::SetEnabled(false);
    // Starts from a fresh device, so settings left by an earlier benchmark do not change the
    // result.
    services::DesktopDevice::Reset();
    services::DesktopDevice::Current().SetCompanionInstalled(true);
    services::Services::Set<services::AndroidBridge>(std::make_shared<services::DesktopAndroidBridge>());
    auto* user = engine::Assets::Create<rewards::PlumoUser>("PlumoUser");
    user->Init();
    auto* token = engine::Assets::Create<rewards::PlayerTokenData>("PlayerTokenData");
    auto* endpoint = engine::Assets::Create<rewards::PlumoPostRequestData>(
        "PlumoPostRequestData", [](rewards::PlumoPostRequestData& d) { d.defaultValues.data.config.uri = "https://127.0.0.1:1/v1/encEvent"; });
    endpoint->Init();
    // Set by the scene function below, which captures it by reference; it stays null until that
    // function has run.
    rewards::PlumoPostRequestSender* sender = nullptr;
    engine::SceneManager::Register("Scenes/Bench", [&](engine::Scene& scene) {
        auto* helper = engine::SceneObject::CreateIn(scene, "Bridge")->AddBehaviour<rewards::PlumoNativeAndroidCodeHelper>();
        helper->plumoUser = user;
        helper->playerTokenData = token;
        helper->SetEnabled(false);  // no hand-over here
        sender = engine::SceneObject::CreateIn(scene, "Sender")->AddBehaviour<rewards::PlumoPostRequestSender>();
        sender->plumoUser = user;
        sender->playerTokenData = token;
        sender->plumoPostRequestData = endpoint;
        sender->plumoNativeAndroidCodeHelper = helper;
    });
    engine::SceneManager::LoadScene("Scenes/Bench");
    run.Step(1);
    user->SetUserId("8f14e45f-ceea-467f-a8f5-0c2b6d1e9a33");
    user->SetDeviceId("c9f0f895-fb98-4b91-9e1f-4a0cb5b7d2e1");
    user->SetCountryCode("DE");
    sender->InitAndroid();
    int sent = 0;
    for (auto _ : state) {
        sender->SendPostRequest("score", 1500, "");
        // The count runs on across batches, so the drain comes after reports 256, 512, 768 and so
        // on. This bounds how many requests and results can pile up.
        if (++sent % 256 == 0) {
            state.PauseTiming();
            while (net::HttpClient::InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Runs frames only once no request is in flight, so the whole batch has ended before
            // its results are handled.
            run.Step(2);
            // Empties the captured log, which would otherwise keep its entries from batch to
            // batch.
            run.Logs().Clear();
            state.ResumeTiming();
        }
    }
    // Turns the log back on for benchmarks that run later in the same process.
    engine::Log::SetEnabled(true);
    services::DesktopDevice::Reset();
}
BENCHMARK(BM_ReportOnTheMainThread)->Unit(benchmark::kMicrosecond);
