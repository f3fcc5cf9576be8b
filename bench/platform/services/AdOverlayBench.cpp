// A frame of the full-screen rewarded house ad drawn by the software renderer at 540 x 960: what
// every frame costs while a player watches an ad. In a window where there is a display (run it
// under xvfb-run), else off-screen. The window paces frames to 60 a second, so there the CPU
// time (the main thread's) is the figure, not the wall time.
#include <benchmark/benchmark.h>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/render/Presentation.h"
#include "platform/services/DesktopAdOverlay.h"

namespace {

void BM_RewardedAdFrameSoftware(benchmark::State& state) {
    engine::HeadlessRunner run;
    engine::SceneManager::Register("Scenes/Bench", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Scenes/Bench");
    render::PresentationOptions window;
    window.software = true;
    window.vsync = false;
    render::Presentation::Open(window);
    run.Step(1);
    services::DesktopAdOverlay::FullScreenAd ad;
    ad.format = services::DesktopAdOverlay::Format::Rewarded;
    ad.network = "Bench";
    ad.seconds = 1e6f;
    services::DesktopAdOverlay::Get()->ShowFullScreen(std::move(ad));
    run.Step(2);  // glyphs and uploads happen once
    for (auto _ : state) run.Step(1);
    services::DesktopAdOverlay::Get()->Close();
    render::Presentation::Close();
}
BENCHMARK(BM_RewardedAdFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
