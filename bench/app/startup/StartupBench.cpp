// The start-up's speed, on the frame clock and in wall time. Counters:
//   popup_at_s, popup_wall_ms  a first start until the privacy question takes its press;
//   menu_at_s                  a later start until the menu is interactive, on the frame clock:
//                              the scene flow's fixed waits (splash, loading screen time);
//   frames_wall_ms             the wall time of all frames of that stretch, i.e. what the start
//                              costs over the fixed waits;
//   longest_frame_ms           the longest frame of the stretch after the first scene is built;
//   first_scene_ms             building the first scene (its saved objects read or written);
//   frames_over_20ms           how many frames of the stretch took longer than 20 ms.
// LaterStartToMenu/0: the local services up (chroma-services on free ports); /1: nothing listens
// on their ports; /2: the ports take connections and never answer.
// Pictures, sounds and glyphs are made on first use and kept for the process: the counters are
// those of the first start in the process, the time per iteration that of the warm ones.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <memory>

#include "ServicePorts.h"
#include "ServiceProcess.h"
#include "TestSupport.h"
#include "app/Scenes.h"
#include "app/scenes/AdAssets.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/ui/UISystem.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

bool MenuInteractive() {
    auto* transition = startup::LevelTransitionController::Instance();
    return engine::SceneManager::GetSceneByPath(app::MainMenuScenePath) && transition &&
           !transition->blockImage->Enabled() && ui::UISystem::Get().LocateButton("PlayBtn");
}

struct Stretch {
    double atSeconds = 0, wallMs = 0, longestMs = 0, firstSceneMs = 0;
    int framesOver20Ms = 0;
};

// Loads the first scene and steps until `done`.
Stretch StartUntil(engine::HeadlessRunner& run, const std::function<bool()>& done) {
    Stretch s;
    auto t = Clock::now();
    app::RegisterScenes();
    engine::SceneManager::LoadScene(app::FirstScenePath);
    s.firstSceneMs = s.wallMs = MsSince(t);
    while (!done() && engine::Time::RealtimeSinceStartupAsDouble() < 30) {
        t = Clock::now();
        run.Step();
        const double ms = MsSince(t);
        s.wallMs += ms;
        s.longestMs = std::max(s.longestMs, ms);
        s.framesOver20Ms += ms > 20 ? 1 : 0;
    }
    s.atSeconds = engine::Time::RealtimeSinceStartupAsDouble();
    return s;
}

void Report(benchmark::State& state, const Stretch& s, const char* at, const char* wall) {
    state.counters[at] = s.atSeconds;
    state.counters[wall] = s.wallMs;
    state.counters["longest_frame_ms"] = s.longestMs;
    state.counters["first_scene_ms"] = s.firstSceneMs;
    state.counters["frames_over_20ms"] = s.framesOver20Ms;
}

void BM_FirstStartToPrivacyPopup(benchmark::State& state) {
    Stretch s;
    for (auto _ : state) {
        engine::HeadlessRunner run;
        Stretch now = StartUntil(run, [] { return ui::UISystem::Get().LocateButton("AcceptBtn").has_value(); });
        if (s.wallMs == 0) s = now;
    }
    Report(state, s, "popup_at_s", "popup_wall_ms");
}
BENCHMARK(BM_FirstStartToPrivacyPopup)->Unit(benchmark::kMillisecond);

enum class Services { Up, Down, Hanging };

// The default profile with the services' addresses moved to `ports`.
void UseServicesAt(const gametest::Ports& ports, const std::filesystem::path& pinFile) {
    auto profile = nlohmann::ordered_json::parse(
        engine::Files::ReadAllText(testsupport::BinDir() / "config" / "dev.json").value_or("{}"));
    if (!pinFile.empty()) profile["pinning"]["publicKeyFile"] = pinFile.string();
    gametest::MovePorts(profile, ports);
    engine::Config::Set(profile);
}

void BM_LaterStartToMenu(benchmark::State& state) {
    const auto services = static_cast<Services>(state.range(0));
    testsupport::TempDir temp;
    std::unique_ptr<servicetest::ServiceProcess> service;
    gametest::SilentPort silent(services == Services::Hanging);
    if (services == Services::Up) {
        servicetest::PrepareDataDir(temp / "services");
        service = std::make_unique<servicetest::ServiceProcess>(temp / "services");
        UseServicesAt({service->http, service->https, service->ntp}, temp / "services" / "report-key.pin");
    } else {
        UseServicesAt({silent.port, silent.port, silent.port}, {});
    }
    Stretch s;
    for (auto _ : state) {
        engine::HeadlessRunner run;
        auto* policies = app::GetAdAssets().policies;
        policies->Init();
        policies->SetIsAccepted(true);
        policies->SetHasUserConsent(1);
        Stretch now = StartUntil(run, MenuInteractive);
        if (s.wallMs == 0) s = now;
    }
    Report(state, s, "menu_at_s", "frames_wall_ms");
}
BENCHMARK(BM_LaterStartToMenu)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
