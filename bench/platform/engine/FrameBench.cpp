#include <benchmark/benchmark.h>

#include "platform/engine/HeadlessRunner.h"

static void BM_EmptyFrame(benchmark::State& state) {
    engine::HeadlessRunner run;
    for (auto _ : state) run.Step(1);
}
BENCHMARK(BM_EmptyFrame);
