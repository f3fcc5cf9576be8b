// Frames around a run, drawn off-screen by the software renderer at 540 x 960 as the window
// draws them: opening and closing the in-game panels (pause, resume, the continue offer, the
// finish panel), every frame of a spin of the prize wheel, and the skin shop's first frame after
// its load has finished. Pictures, sounds and glyphs are made on first use and kept for the
// process, so the figures are those of a fresh start.
// Counters: *_longest_ms the longest frame of its stretch, *_over_20ms how many frames took
// longer than 20 ms, shop_first_frame_ms from the end of the shop's load to the end of its first
// drawn frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/Scenes.h"
#include "app/gameplay/GameplayScene.h"
#include "app/gameplay/RunAssets.h"
#include "app/scenes/AdAssets.h"
#include "meta/wheel/SpinController.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"
#include "platform/render/Presentation.h"
#include "platform/ui/UISystem.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Loaded(std::string_view path) { return engine::SceneManager::GetSceneByPath(path) != nullptr; }
bool Covered() { return startup::LevelTransitionController::Instance()->blockImage->Enabled(); }
bool Shown(std::string_view button) { return ui::UISystem::Get().LocateButton(button).has_value(); }

struct Frames {
    double longest = 0;
    int over20 = 0;
    void Add(double ms) {
        longest = std::max(longest, ms);
        if (ms > 20) ++over20;
    }
};

struct Loop {
    engine::HeadlessRunner run;
    Frames panels, spin;
    double shopFirstFrame = -1;

    double Step() {
        const auto before = Clock::now();
        run.Step();
        return MillisSince(before);
    }
    void StepUntil(const std::function<bool()>& done, double limit = 30) {
        const double start = engine::Time::RealtimeSinceStartupAsDouble();
        while (!done() && engine::Time::RealtimeSinceStartupAsDouble() - start < limit) run.Step();
    }
    // A press and the frames of its panel's entrance.
    void Press(const std::string& button, Frames* into, int frames = 20) {
        run.AdvanceSeconds(0.4);
        auto where = ui::UISystem::Get().LocateButton(button);
        if (!where) return;
        input::PushTap(input::Input::System(), *where);
        Frames own;
        for (int i = 0; i < frames; ++i) own.Add(Step());
        if (!into) return;
        into->Add(own.longest);
        into->over20 += own.over20 - (own.longest > 20 ? 1 : 0);
        if (getenv("LOOP_BENCH_DETAIL")) std::fprintf(stderr, "%s: longest %.1f ms, %d over 20 ms\n", button.c_str(), own.longest, own.over20);
    }

    void Play() {
        // A player who answered the start-up questions before.
        auto* policies = app::GetAdAssets().policies;
        policies->Init();
        policies->SetIsAccepted(true);
        app::RegisterScenes();
        Clock::time_point shopLoaded{};
        engine::SceneManager::SceneLoaded().AddListener([&shopLoaded](engine::Scene* s) {
            if (s->Path() == app::ShopScenePath) shopLoaded = Clock::now();
        });
        engine::SceneManager::LoadScene(app::FirstScenePath);
        auto menu = [] { return Loaded(app::MainMenuScenePath) && !Covered() && Shown("PlayBtn"); };
        StepUntil(menu);
        if (!menu()) throw std::runtime_error("the menu did not open");

        Press("SpinBtn", &panels);
        auto* wheel = engine::SceneManager::GetSceneByPath(app::MainMenuScenePath)
                          ->Find("Canvas/SpinPanel")
                          ->GetBehaviour<meta::SpinController>();
        wheel->StartSpin();
        while (wheel->IsSpinning()) spin.Add(Step());
        for (int i = 0; i < 10; ++i) spin.Add(Step());  // the prize popup's entrance
        Press("SpinBackBtn", &panels);

        Press("SkinsBtn", nullptr, 1);
        while (!Loaded(app::ShopScenePath)) run.Step();
        run.Step();  // the frame in which the load finished
        shopFirstFrame = MillisSince(shopLoaded);
        StepUntil([] { return !Covered(); });
        Press("ShopBackBtn", nullptr, 1);
        StepUntil(menu);

        app::GetAdAssets().remoteAdvertisementData->SetBetweenIntTimer(100000);  // no interstitials here
        Press("PlayBtn", nullptr, 1);
        StepUntil([] { return Loaded(app::GameplayScenePath) && !Covered(); });
        input::PushTap(input::Input::System(), {540, 300});
        run.Step();
        Press("PauseBtn", &panels);
        Press("ResumeBtn", &panels);
        app::GetRunAssets().onFailGame->Invoke();
        run.AdvanceSeconds(0.95);
        for (int i = 0; i < 20; ++i) panels.Add(Step());  // the offer opens
        Press(Shown("NoThanksAdBtn") ? "NoThanksAdBtn" : "NoThanksStarBtn", &panels);
    }
};

void BM_LoopFramesSoftware(benchmark::State& state) {
    Loop* last = nullptr;
    for (auto _ : state) {
        delete last;
        last = new Loop;
        render::Presentation::OpenOffscreen(540, 960);
        last->Play();
        render::Presentation::Close();
    }
    state.counters["panel_longest_ms"] = last->panels.longest;
    state.counters["panel_over_20ms"] = last->panels.over20;
    state.counters["spin_longest_ms"] = last->spin.longest;
    state.counters["spin_over_20ms"] = last->spin.over20;
    state.counters["shop_first_frame_ms"] = last->shopFirstFrame;
    delete last;
}
BENCHMARK(BM_LoopFramesSoftware)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
