#include <benchmark/benchmark.h>

#include <memory>

#include "app/bot/Bot.h"
#include "app/gameplay/GameplayScene.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Random.h"
#include "toolbox/events/GameEvent.h"

namespace {
// The gameplay scene alone, restarted a second after each loss.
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
            if (scene && bot->Totals().lost > lost_) {
                lost_ = bot->Totals().lost;
                engine::SceneManager::UnloadSceneAsync(scene);
                runner.Step(1);
                engine::SceneManager::LoadScene(app::GameplayScenePath);
            }
        }
    }

private:
    int lost_ = 0;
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
