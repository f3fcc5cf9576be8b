#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/FrameStats.h"
#include "platform/engine/HeadlessRunner.h"

using namespace engine;

namespace {
struct Ticker : Behaviour {
    int n = 0;
    void Update() override { benchmark::DoNotOptimize(++n); }
};

Routine WaitFrames() {
    while (true) co_await NextFrame();
}
}  // namespace

// Per-behaviour cost of the Update phase (the frame's other phases are empty).
static void BM_UpdateDispatch(benchmark::State& state) {
    HeadlessRunner run;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) SceneObject::Create("t")->AddBehaviour<Ticker>();
    run.Step(1);
    for (auto _ : state) run.Step(1);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// Per-routine cost of resuming routines that each wait one frame.
static void BM_RoutineResume(benchmark::State& state) {
    HeadlessRunner run;
    const int count = static_cast<int>(state.range(0));
    auto* host = SceneObject::Create("host")->AddBehaviour<Ticker>();
    for (int i = 0; i < count; ++i) host->StartRoutine(WaitFrames());
    run.Step(1);
    for (auto _ : state) run.Step(1);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

static void BM_EmptyFrame(benchmark::State& state) {
    HeadlessRunner run;
    for (auto _ : state) run.Step(1);
}
BENCHMARK(BM_EmptyFrame);

// One minute of game time at 60 frames per second, headless, with a few behaviours.
static void BM_OneMinuteHeadless(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessRunner run;
        for (int i = 0; i < 20; ++i) SceneObject::Create("t")->AddBehaviour<Ticker>();
        run.Step(60 * 60);
    }
}
BENCHMARK(BM_OneMinuteHeadless)->Unit(benchmark::kMillisecond);

// The frame statistics' own cost per frame: the phases of a drawn frame booked, with and without
// the frame log (arg 1), which goes to its file from its own thread.
static void BM_FrameStatsPerFrame(benchmark::State& state) {
    const auto log = std::filesystem::temp_directory_path() / "bench-frame-log.tsv";
    if (state.range(0)) FrameStats::OpenLog(log);
    FrameStats::SetEnabled(true);
    for (auto _ : state) {
        FrameStats::BeginFrame();
        {
            FrameStats::Scope drawing(FramePhase::Draw);
            { FrameStats::Scope layout(FramePhase::Layout); }
            FrameStats::Scope waiting(FramePhase::Idle);
        }
        FrameStats::EndFrame("Scenes/Gameplay");
    }
    FrameStats::SetEnabled(false);
    FrameStats::OpenLog("");
    FrameStats::Clear();
    std::filesystem::remove(log);
}
BENCHMARK(BM_FrameStatsPerFrame)->Arg(0)->Arg(1);
