#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "GameplayView.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/render/BandPool.h"
#include "platform/render/Presentation.h"
#include "platform/render/RenderSystem.h"

namespace {

// Frames of `build`'s view drawn in software off-screen at 540 x 960, the first `turning` arcs
// turning and the score (when there is one) changing now and then; drawn by state.range(0)
// threads (0: as many as the machine gives the game), only where the picture changed unless
// `whole`.
template <class Build>
void SoftwareFrames(benchmark::State& state, Build build, size_t turning = SIZE_MAX, bool whole = false) {
    render::BandPool::SetSharedThreads(static_cast<int>(state.range(0)));
    engine::HeadlessRunner run;
    engine::SceneManager::Register("Scenes/Bench", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Scenes/Bench");
    render::Presentation::OpenOffscreen(540, 960);
    render::Presentation::GetBackend()->SetDamageTracking(!whole);
    benchview::GameplayView view = build();
    run.Step(2);  // glyphs and uploads happen once
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < std::min(turning, view.arcs.size()); ++i)
            view.arcs[i]->Owner()->Parent()->transform().Rotate({0, 0, (i % 8 < 4 ? 1.f : -1.f) * 0.5f});
        if (view.score && ++frame % 30 == 0) view.score->SetText(std::to_string(frame / 30));
        run.Step(1);
    }
    render::Presentation::Close();
    render::BandPool::SetSharedThreads(0);
}

// One engine frame of the whole gameplay view.
void BM_GameplayFrameSoftware(benchmark::State& state) { SoftwareFrames(state, benchview::BuildGameplayView); }
BENCHMARK(BM_GameplayFrameSoftware)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of play: one obstacle (two nested rings) turns and the score changes now and then,
// the rest holds still; drawn where it changed (/1) or whole (/0), on the machine's threads.
void BM_PlayFrameSoftware(benchmark::State& state) {
    SoftwareFrames(state, benchview::BuildGameplayView, 8, state.range(1) == 0);
}
BENCHMARK(BM_PlayFrameSoftware)->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The ten turning rings alone (forty feathered arcs).
void BM_TurningRingsSoftware(benchmark::State& state) { SoftwareFrames(state, benchview::BuildRings); }
BENCHMARK(BM_TurningRingsSoftware)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame in a headless run with no back end: what the presentation costs when nothing
// is drawn (layout, input, the engine's frame).
void BM_GameplayFrameHeadless(benchmark::State& state) {
    engine::HeadlessRunner run;
    engine::SceneManager::Register("Scenes/Bench", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Scenes/Bench");
    benchview::GameplayView view = benchview::BuildGameplayView();
    run.Step(2);
    for (auto _ : state) run.Step(1);
}
BENCHMARK(BM_GameplayFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
