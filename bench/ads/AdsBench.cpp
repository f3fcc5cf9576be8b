#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "ads/AdEventRaiser.h"
#include "ads/AppLovinMaxManager.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/render/Presentation.h"
#include "platform/services/DesktopAdMediation.h"
#include "platform/services/DesktopAdOverlay.h"
#include "platform/services/Services.h"

namespace {

using Clock = std::chrono::steady_clock;
using services::DesktopAdOverlay;

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An empty first scene with the overlay built, as the SDK's start leaves it, drawn off-screen
// by the software renderer at 540 x 960.
struct OverlayWorld {
    engine::HeadlessRunner run;
    DesktopAdOverlay* overlay = nullptr;
    explicit OverlayWorld(bool draw) {
        engine::SceneManager::Register("Scenes/Bench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Scenes/Bench");
        if (draw) render::Presentation::OpenOffscreen(540, 960);
        overlay = DesktopAdOverlay::Get();
        run.Step(2);
    }
    ~OverlayWorld() { render::Presentation::Close(); }
    void ShowRewarded() {
        DesktopAdOverlay::FullScreenAd ad;
        ad.format = DesktopAdOverlay::Format::Rewarded;
        ad.network = "HouseNet";
        ad.seconds = 1e6f;
        overlay->ShowFullScreen(std::move(ad));
    }
};

// A frame with the rewarded ad up and its countdown running, minus nothing: the whole frame.
void BM_FullScreenAdFrameSoftware(benchmark::State& state) {
    OverlayWorld world(true);
    world.ShowRewarded();
    world.run.Step(2);
    for (auto _ : state) world.run.Step(1);
}
BENCHMARK(BM_FullScreenAdFrameSoftware)->Unit(benchmark::kMillisecond);

// A frame with only the banner strip up.
void BM_BannerFrameSoftware(benchmark::State& state) {
    OverlayWorld world(true);
    world.overlay->ShowBanner("HouseNet", {});
    world.run.Step(2);
    for (auto _ : state) world.run.Step(1);
}
BENCHMARK(BM_BannerFrameSoftware)->Unit(benchmark::kMillisecond);

// The same empty frame with the overlay hidden, for the difference.
void BM_NoAdFrameSoftware(benchmark::State& state) {
    OverlayWorld world(true);
    for (auto _ : state) world.run.Step(1);
}
BENCHMARK(BM_NoAdFrameSoftware)->Unit(benchmark::kMillisecond);

// The frame that opens a full-screen ad and the frame that closes it, each in a fresh world (so
// every opening lays out its texts anew); the counters are the first opening in the process and
// the slowest of the others, and the slowest closing.
void BM_OpenAndCloseFrames(benchmark::State& state) {
    double slowestOpen = 0, slowestClose = 0, first = -1;
    for (auto _ : state) {
        OverlayWorld world(true);
        auto start = Clock::now();
        world.ShowRewarded();
        world.run.Step(1);
        const double open = MillisSince(start);
        start = Clock::now();
        world.overlay->Close();
        world.run.Step(1);
        const double close = MillisSince(start);
        if (first < 0) first = open;
        else slowestOpen = std::max(slowestOpen, open);
        slowestClose = std::max(slowestClose, close);
        state.SetIterationTime((open + close) / 1000);
    }
    state.counters["first_open_ms"] = first;  // the process's first: its glyphs are drawn then
    state.counters["open_max_ms"] = slowestOpen;
    state.counters["close_max_ms"] = slowestClose;
}
BENCHMARK(BM_OpenAndCloseFrames)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// A request that finds no ad ready: the show call and the frame at whose end the completion
// runs (no fill, so nothing is ever ready).
void BM_ShowWithNothingReady(benchmark::State& state) {
    engine::HeadlessRunner run;
    services::DesktopAdSettings settings;
    settings.startSeconds = 0;
    settings.fillRate = 0;
    services::Services::Set<services::AdMediation>(std::make_shared<services::DesktopAdMediation>(settings));
    auto* handler = engine::Assets::Create<ads::AdEventHandler>("AdEventHandler");
    ads::AppLovinMaxManager* max = nullptr;
    {
        engine::BuildScope scope;
        engine::SceneObject::Create("AdEventRaiser")->AddBehaviour<ads::AdEventRaiser>();
        auto* object = engine::SceneObject::Create("AppLovinMaxManager");
        object->AddBehaviour<ads::InterstitialController>()->adEventHandler = handler;
        object->AddBehaviour<ads::RewardedController>()->adEventHandler = handler;
        max = object->AddBehaviour<ads::AppLovinMaxManager>();
        max->adEventHandler = handler;
        max->initializeBannerAds = false;
    }
    run.Step();
    max->Init();
    run.Step(3);
    int completed = 0;
    for (auto _ : state) {
        max->ShowInterstitial("retry_btn", [&] { ++completed; });
        max->ShowRewarded("spin", nullptr, [&] { ++completed; });
        run.Step(1);
    }
    if (completed != 2 * static_cast<int>(state.iterations())) state.SkipWithError("a request did not complete in its frame");
    run.GetWorld().Shutdown();
}
BENCHMARK(BM_ShowWithNothingReady)->Unit(benchmark::kMicrosecond);

}  // namespace
