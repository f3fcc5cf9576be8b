#include <benchmark/benchmark.h>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Core.h"
#include "platform/tween/Tween.h"

using namespace engine;
using tween::Ease;
using tween::LoopType;
using tween::Sequence;
using tween::Tween;

namespace {
// `count` running tweens that loop for ever: half of them alone on their objects, half in
// sequences of four (two moves one after the other, a scale and a turn joined to them).
void MakeTweens(int count) {
    const Ease eases[] = {Ease::OutQuad, Ease::InOutSine, Ease::Linear, Ease::OutBack};
    for (int i = 0; i < count / 2; ++i) {
        Transform& t = SceneObject::Create("single")->transform();
        Tween::LocalMove(t, {1, static_cast<float>(i % 7), 0}, 0.5f + (i % 5) * 0.1f)
            .SetEase(eases[i % 4])
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < count / 8; ++i) {
        Transform& t = SceneObject::Create("sequenced")->transform();
        Sequence seq = Sequence::Create();
        seq.Append(Tween::LocalMove(t, {1, 0, 0}, 0.4f))
            .Join(Tween::Scale(t, 1.5f, 0.4f))
            .Append(Tween::LocalMove(t, {0, 0, 0}, 0.4f).SetEase(eases[i % 4]))
            .Join(Tween::LocalRotate(t, {0, 0, 180}, 0.4f));
        seq.SetLoops(-1, LoopType::Restart);
    }
}
}  // namespace

// The tween update of one frame (the engine system alone).
static void BM_TweenUpdate(benchmark::State& state) {
    HeadlessRunner run;
    MakeTweens(static_cast<int>(state.range(0)));
    run.Step(2);
    auto& system = World::Current().GetSystem<tween::detail::TweenSystem>();
    for (auto _ : state) system.AfterRoutines();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole headless frame with the same tweens.
static void BM_FrameWithTweens(benchmark::State& state) {
    HeadlessRunner run;
    MakeTweens(static_cast<int>(state.range(0)));
    run.Step(2);
    for (auto _ : state) run.Step(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
