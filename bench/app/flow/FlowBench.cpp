// The scene flow's speed: from start to an interactive main menu, and the longest frames of a
// play-and-return loop (menu, play, a lost run, back to the menu) with the null back ends and
// with frames drawn off-screen as a window draws them. Pictures, sounds and glyphs are made on
// first use and kept for the process, so a figure for a fresh start needs a fresh process:
//   bench_app_flow --benchmark_filter=PlayAndReturn/1
// Counters: start_longest_ms until the menu is interactive, fade_longest_ms from the press on
// play until the menu is interactive again (every load of that stretch runs behind the fade);
// play_to_run_s and loss_to_menu_s, on the frame clock, from the press on play until the run
// takes taps and from the loss until the menu takes them (the scene changes the player waits
// for), with play_to_run_ms the wall time of the frames of the first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/Scenes.h"
#include "app/gameplay/GameplayScene.h"
#include "app/scenes/AdAssets.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"
#include "platform/render/Presentation.h"
#include "platform/ui/UISystem.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Loaded(std::string_view path) { return engine::SceneManager::GetSceneByPath(path) != nullptr; }

bool Covered() { return startup::LevelTransitionController::Instance()->blockImage->Enabled(); }

bool MenuInteractive() {
    return Loaded(app::MainMenuScenePath) && !Covered() && ui::UISystem::Get().LocateButton("PlayBtn");
}

// Steps until `done`; the longest frame in milliseconds of wall time.
double StepUntil(engine::HeadlessRunner& run, const std::function<bool()>& done, double limitSeconds = 30) {
    double longest = 0;
    const double start = engine::Time::RealtimeSinceStartupAsDouble();
    while (!done() && engine::Time::RealtimeSinceStartupAsDouble() - start < limitSeconds) {
        const auto before = Clock::now();
        run.Step();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    return longest;
}

// The first scene, as the program loads it for a player who answered the start-up questions
// before; its wall time in milliseconds.
double StartApp() {
    auto* policies = app::GetAdAssets().policies;
    policies->Init();
    policies->SetIsAccepted(true);
    const auto before = Clock::now();
    app::RegisterScenes();
    engine::SceneManager::LoadScene(app::FirstScenePath);
    return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
}

void BM_StartToInteractiveMenu(benchmark::State& state) {
    double menuAt = 0;
    for (auto _ : state) {
        engine::HeadlessRunner run;
        StartApp();
        StepUntil(run, MenuInteractive);
        menuAt = engine::Time::RealtimeSinceStartupAsDouble();
    }
    state.counters["menu_at_s"] = menuAt;  // on the frame clock: the fixed waits and the loads
}
BENCHMARK(BM_StartToInteractiveMenu)->Unit(benchmark::kMillisecond);

// Arg 1: frames are drawn off-screen.
void BM_PlayAndReturn(benchmark::State& state) {
    double startLongest = 0, fadeLongest = 0, playToRun = 0, playToRunWall = 0, lossToMenu = 0;
    for (auto _ : state) {
        engine::HeadlessRunner run;
        if (state.range(0)) render::Presentation::OpenOffscreen(540, 960);
        startLongest = std::max({startLongest, StartApp(), StepUntil(run, MenuInteractive)});
        input::PushTap(input::Input::System(), *ui::UISystem::Get().LocateButton("PlayBtn"));
        const double pressedAt = engine::Time::RealtimeSinceStartupAsDouble();
        const auto pressedWall = Clock::now();
        double fade = StepUntil(run, [] { return Loaded(app::GameplayScenePath) && !Covered(); });
        playToRun = std::max(playToRun, engine::Time::RealtimeSinceStartupAsDouble() - pressedAt);
        playToRunWall = std::max(playToRunWall, std::chrono::duration<double, std::milli>(Clock::now() - pressedWall).count());
        input::PushTap(input::Input::System(), {540, 300});  // starts the run; the ball falls
        const auto* ball = engine::SceneManager::GetSceneByPath(app::GameplayScenePath)->Find("Player");
        fade = std::max(fade, StepUntil(run, [ball] { return !ball->ActiveSelf(); }));
        const double lostAt = engine::Time::RealtimeSinceStartupAsDouble();
        fade = std::max(fade, StepUntil(run, MenuInteractive));
        lossToMenu = std::max(lossToMenu, engine::Time::RealtimeSinceStartupAsDouble() - lostAt);
        fadeLongest = std::max(fadeLongest, fade);
        if (state.range(0)) render::Presentation::Close();
    }
    state.counters["start_longest_ms"] = startLongest;
    state.counters["fade_longest_ms"] = fadeLongest;
    state.counters["play_to_run_s"] = playToRun;
    state.counters["play_to_run_ms"] = playToRunWall;
    state.counters["loss_to_menu_s"] = lossToMenu;
}
BENCHMARK(BM_PlayAndReturn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
