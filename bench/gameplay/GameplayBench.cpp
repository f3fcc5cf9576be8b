#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "app/bot/Bot.h"
#include "app/gameplay/GameplayScene.h"
#include "app/gameplay/RunAssets.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Random.h"
#include "platform/render/Presentation.h"
#include "toolbox/events/GameEvent.h"

namespace {
// The gameplay scene alone, loaded again a second after each loss.
struct Run {
    engine::HeadlessRunner runner;
    std::shared_ptr<app::Bot> bot = std::make_shared<app::Bot>();

    explicit Run(bool withBot) {
        engine::Random::InitState(1);
        engine::SceneManager::Register(std::string(app::GameplayScenePath), app::BuildGameplayScene);
        engine::SceneManager::LoadScene(app::GameplayScenePath);
        if (withBot) input::Input::System().AddSource(bot);
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            runner.Step(1);
            engine::Scene* scene = engine::SceneManager::GetSceneByPath(app::GameplayScenePath);
            if (scene && bot->Totals().lost > lost_ && lostFrames_++ >= 60) {
                lost_ = bot->Totals().lost;
                lostFrames_ = 0;
                engine::SceneManager::UnloadSceneAsync(scene);
                runner.Step(1);
                engine::SceneManager::LoadScene(app::GameplayScenePath);
            }
        }
    }

private:
    int lost_ = 0;
    int lostFrames_ = 0;  // since the loss
};
}  // namespace

// One minute of the bot's play at 60 frames per second: the field, physics, motions and the bot.
static void BM_BotMinute(benchmark::State& state) {
    for (auto _ : state) {
        Run run(true);
        run.Play(60 * 60);
        state.counters["placed"] = run.bot->Totals().placed;
    }
}
BENCHMARK(BM_BotMinute)->Unit(benchmark::kMillisecond);

// A minute of the scene waiting for its first tap (the first obstacles turning).
static void BM_IdleFieldMinute(benchmark::State& state) {
    for (auto _ : state) {
        Run run(false);
        run.Play(60 * 60);
    }
}
BENCHMARK(BM_IdleFieldMinute)->Unit(benchmark::kMillisecond);

// CPU time of this thread, so a busy machine's waits do not count.
static double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One frame of the gameplay scene as the bot plays it, drawn by the software renderer off-screen
// at 540 x 960 with every effect of the run (star pops, colour bursts, the loss's burst, shake
// and flash). Counters: the longest frame in milliseconds of CPU time, and the longest frame that
// also loads the scene again after a loss.
static void BM_GameplaySceneFrameSoftware(benchmark::State& state) {
    Run run(true);
    render::Presentation::OpenOffscreen(540, 960);
    run.Play(120);  // pictures, glyphs and pools are made once
    double longest = 0, longestReload = 0;
    long long frame = 0;
    for (auto _ : state) {
        // A loss every ten seconds, so its effects are drawn too.
        if (++frame % 600 == 0) app::GetRunAssets().onFailGame->Invoke();
        const engine::Scene* scene = engine::SceneManager::GetSceneByPath(app::GameplayScenePath);
        const double before = ThreadCpuMs();
        run.Play(1);
        const double ms = ThreadCpuMs() - before;
        double& slot = engine::SceneManager::GetSceneByPath(app::GameplayScenePath) != scene ? longestReload : longest;
        slot = std::max(slot, ms);
    }
    state.counters["longest_ms"] = longest;
    state.counters["reload_ms"] = longestReload;  // the frame that loads the scene again
    render::Presentation::Close();
}
BENCHMARK(BM_GameplaySceneFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(3600);

// Raising a channel that has ten responses.
static void BM_GameEventRaiseTen(benchmark::State& state) {
    Norra::Toolbox::GameEvent channel;
    std::vector<Norra::Toolbox::GameResponse> responses(10);
    int calls = 0;
    for (auto& r : responses) {
        r.AddListener([&calls] { ++calls; });
        channel.RegisterListener(&r);
    }
    for (auto _ : state) channel.Invoke();
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameEventRaiseTen);
