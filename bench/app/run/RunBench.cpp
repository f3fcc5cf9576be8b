// The game program's headless bot run, as `chroma-climb --headless --bot --seconds 600 --seed 1`
// runs it: ten minutes of game time, start-up included. The CPU time per iteration is the figure
// (each prints its summary line). Pictures and sounds are made once per process, so the first
// iteration pays for them:
//   bench_app_run --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Runner.h"

namespace {

void BM_HeadlessBotTenMinutes(benchmark::State& state) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "chroma-bench-run";
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        app::RunOptions options;
        options.headless = true;
        options.bot = true;
        options.seconds = 600;
        options.seed = 1;
        options.seedGiven = true;
        options.dataDir = dataDir;
        benchmark::DoNotOptimize(app::Run(options));
    }
    std::filesystem::remove_all(dataDir);
    state.counters["game_seconds"] = 600;
}
BENCHMARK(BM_HeadlessBotTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
