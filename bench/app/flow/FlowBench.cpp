// The scene flow's speed: from start to an interactive main menu, and the longest frames of a
// play-and-return loop (menu, play, a lost run, back to the menu) with the null back ends and
// with frames drawn off-screen as a window draws them. Pictures, sounds and glyphs are made on
// first use and kept for the process, so a figure for a fresh start needs a fresh process:
//   bench_app_flow --benchmark_filter=PlayAndReturn/1
// Counters: start_longest_ms until the menu is interactive, fade_longest_ms from the press on
// play until the menu is interactive again (every load of that stretch runs behind the fade);
// play_to_run_s and loss_to_menu_s, on the frame clock, from the press on play until the run
// takes taps and from the loss until the menu takes them, the panels after the loss tapped
// through as soon as they take taps; menu_to_menu_s from the press on MENU until the menu takes
// taps (the scene changes the player waits for); play_to_run_ms the wall time of the frames of
// the first.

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
#include "toolbox/sceneloader/SceneLoader.h"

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

// Steps from a lost run until the menu takes taps, tapping through what comes up on the way as
// a player would: an ad's close button, NO THANKS on the offers to go on, then MENU on the finish
// panel. The frame clock's time of the last press on MENU.
double TapBackToMenu(engine::HeadlessRunner& run, double& longest) {
    constexpr double kBetweenTaps = 0.25;  // a tap that came too early for a panel is tried again
    double tappedAt = -kBetweenTaps, menuPressedAt = -1;
    longest = std::max(longest, StepUntil(run, [&] {
        const double now = engine::Time::RealtimeSinceStartupAsDouble();
        if (MenuInteractive()) return true;
        if (Covered() || now - tappedAt < kBetweenTaps) return false;
        for (std::string_view name : {"AdCloseButton", "NoThanksStarBtn", "NoThanksAdBtn", "MenuBtn"}) {
            if (auto at = ui::UISystem::Get().LocateButton(name)) {
                input::PushTap(input::Input::System(), *at);
                tappedAt = now;
                if (name == "MenuBtn") menuPressedAt = now;
                break;
            }
        }
        return false;
    }));
    return menuPressedAt;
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
    double startLongest = 0, fadeLongest = 0, playToRun = 0, playToRunWall = 0, lossToMenu = 0, menuToMenu = 0;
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
        const double menuPressedAt = TapBackToMenu(run, fade);
        const double menuAt = engine::Time::RealtimeSinceStartupAsDouble();
        lossToMenu = std::max(lossToMenu, menuAt - lostAt);
        if (menuPressedAt >= 0) menuToMenu = std::max(menuToMenu, menuAt - menuPressedAt);
        fadeLongest = std::max(fadeLongest, fade);
        if (state.range(0)) render::Presentation::Close();
    }
    state.counters["start_longest_ms"] = startLongest;
    state.counters["fade_longest_ms"] = fadeLongest;
    state.counters["play_to_run_s"] = playToRun;
    state.counters["play_to_run_ms"] = playToRunWall;
    state.counters["loss_to_menu_s"] = lossToMenu;
    state.counters["menu_to_menu_s"] = menuToMenu;
}
BENCHMARK(BM_PlayAndReturn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seconds on the frame clock of each scene change the player waits for, from the request until
// the next scene takes taps: retry_s is what RETRY asks for (the run again from a run),
// shop_s and back_s the menu to the shop and back.
void BM_SceneChanges(benchmark::State& state) {
    double retry = 0, shop = 0, back = 0;
    auto timed = [](engine::HeadlessRunner& run, const std::function<void()>& request, std::string_view path) {
        request();
        const double at = engine::Time::RealtimeSinceStartupAsDouble();
        StepUntil(run, [path] { return Loaded(path) && !Covered(); });
        return engine::Time::RealtimeSinceStartupAsDouble() - at;
    };
    for (auto _ : state) {
        engine::HeadlessRunner run;
        StartApp();
        StepUntil(run, MenuInteractive);
        auto* loader = startup::SceneLoader::Instance();
        shop = std::max(shop, timed(run, [loader] { loader->LoadShopScene(true); }, app::ShopScenePath));
        back = std::max(back, timed(run, [loader] { loader->LoadMainMenu(true); }, app::MainMenuScenePath));
        StepUntil(run, MenuInteractive);
        timed(run, [loader] { loader->LoadGamePlay(true); }, app::GameplayScenePath);
        retry = std::max(retry, timed(run, [loader] { loader->LoadGamePlay(true); }, app::GameplayScenePath));
    }
    state.counters["retry_s"] = retry;
    state.counters["shop_s"] = shop;
    state.counters["back_s"] = back;
}
BENCHMARK(BM_SceneChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
