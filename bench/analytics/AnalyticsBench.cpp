#include <benchmark/benchmark.h>

#include "TestSupport.h"
#include "analytics/AnalyticsObjects.h"
#include "analytics/BaseEventController.h"
#include "analytics/EventSender.h"
#include "analytics/GAInit.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/DesktopCollector.h"
#include "remoteconfig/FirebaseInit.h"

namespace {

using namespace analytics;

// A world with the desktop stand-ins and the first scene's analytics objects. The collector
// address is a closed loopback port, so the worker keeps the events in its spool: what is
// measured is the main thread's part.
struct BenchWorld {
    testsupport::TempDir data;
    std::unique_ptr<engine::World> world;
    BaseEventController* controller = nullptr;
    remoteconfig::FirebaseInit* firebase = nullptr;

    BenchWorld() {
        engine::Log::SetConsoleOutput(false);
        auto settings = engine::Config::Root();
        settings["analytics"]["servicesUrl"] = "http://127.0.0.1:1";
        settings["analytics"]["collector"]["spoolLimit"] = 1000000;
        engine::Config::Set(settings);
        engine::WorldOptions o;
        o.dataDir = data.Path();
        o.clock = std::make_shared<engine::FakeClock>();
        world = std::make_unique<engine::World>(o);
        engine::BuildScope scope;
        controller = engine::SceneObject::Create("BaseEventController")->AddBehaviour<BaseEventController>();
        firebase = engine::SceneObject::Create("FirebaseInit")->AddBehaviour<remoteconfig::FirebaseInit>();
        engine::SceneObject::Create("GAInit")->AddBehaviour<GAInit>()->Init();
    }
    ~BenchWorld() { engine::Log::SetConsoleOutput(true); }
};

std::vector<Parameter> EightParameters() {
    return {TextParameter("ad_platform", "AppLovin"), TextParameter("ad_source", "NetA"),
            TextParameter("ad_placement", "retry_btn"), TextParameter("ad_unit_name", "unit-1"),
            TextParameter("ad_format", "INTER"), TextParameter("ad_tag", "retry"), DoubleParameter("value", 0.0125),
            TextParameter("currency", "USD")};
}

// One app-analytics event with eight parameters, service ready: gate, stand-in, hand-over.
void BM_LogFirebaseParametricEvent8(benchmark::State& state) {
    BenchWorld w;
    w.firebase->isFirebaseInitialized = true;
    const auto parameters = EightParameters();
    for (auto _ : state) EventSender::LogFirebaseParametricEvent("ad_impression", parameters);
}
BENCHMARK(BM_LogFirebaseParametricEvent8)->Unit(benchmark::kMicrosecond);

// 10,000 queued app-analytics events drained once the service is ready.
void BM_Drain10000QueuedEvents(benchmark::State& state) {
    BenchWorld w;
    for (auto _ : state) {
        state.PauseTiming();
        w.firebase->isFirebaseInitialized = false;
        for (int i = 0; i < 10000; ++i) EventSender::LogFirebaseEvent("menu_button");
        w.firebase->isFirebaseInitialized = true;
        state.ResumeTiming();
        w.controller->SendFirebaseQueuedEvents();
    }
}
BENCHMARK(BM_Drain10000QueuedEvents)->Unit(benchmark::kMillisecond)->Iterations(20);

// A raise of a channel that sends one analytics object (a design event to both services).
void BM_ChannelRaiseSendsOneObject(benchmark::State& state) {
    BenchWorld w;
    w.firebase->isFirebaseInitialized = true;
    auto* channel = engine::Assets::Create<Norra::Toolbox::GameEvent>("onPlayBtnClicked");
    auto* o = engine::Assets::Create<StandardAnalyticsObject>("button_play");
    o->zubEvent.gameEvent = channel;
    o->zubEvent.eventKey = "button_play";
    o->RegisterListener();
    for (auto _ : state) channel->Invoke();
}
BENCHMARK(BM_ChannelRaiseSendsOneObject)->Unit(benchmark::kMicrosecond);

// A parametric progression object with a score and three parameters.
void BM_ChannelRaiseSendsProgression(benchmark::State& state) {
    BenchWorld w;
    w.firebase->isFirebaseInitialized = true;
    auto* channel = engine::Assets::Create<Norra::Toolbox::GameEvent>("onFailGame");
    auto* level = engine::Assets::Create<StringEventParameter>("Level", [](StringEventParameter& p) { p.key = "level"; });
    level->SetParameterValue("run");
    auto* score = engine::Assets::Create<IntEventParameter>("Score", [](IntEventParameter& p) { p.key = "score"; });
    auto* seed = engine::Assets::Create<LongEventParameter>("Seed", [](LongEventParameter& p) { p.key = "seed"; });
    auto* o = engine::Assets::Create<ParametricProgressionAnalyticsObject>("run_fail");
    o->zubEvent.gameEvent = channel;
    o->zubEvent.eventKey = "run_fail";
    o->zubEvent.progressionStatus = AnalyticsProgressionStatus::Fail;
    o->zubEvent.progression = level;
    o->zubEvent.score = score;
    o->zubEvent.longParameters = {{seed}};
    o->RegisterPreEventListener();
    for (auto _ : state) channel->Invoke();
}
BENCHMARK(BM_ChannelRaiseSendsProgression)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "ServiceProcess.h"
#include "platform/services/DesktopAppAnalytics.h"

namespace {

// Events from the game's side to a running chroma-services: the stand-in numbers them, the
// worker batches them (100 a batch) and the engine's HTTP client posts them while frames run.
void BM_StandInToCollector10000Events(benchmark::State& state) {
    testsupport::TempDir dir;
    servicetest::PrepareDataDir(dir / "service");
    servicetest::ServiceProcess service(dir / "service");
    BenchWorld w;
    auto settings = engine::Config::Root();
    settings["analytics"]["servicesUrl"] = "http://127.0.0.1:" + std::to_string(service.http);
    settings["analytics"]["collector"]["flushSeconds"] = 0.001;
    engine::Config::Set(settings);
    services::DesktopAppAnalytics app;
    auto& collector = services::DesktopCollector::Shared();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) app.LogEvent("level_complete", {{"level", static_cast<long long>(i)}, {"score", 41.5}});
        while (collector.Pending() > 0) w.world->Frame();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    service.Signal(SIGKILL);
}
BENCHMARK(BM_StandInToCollector10000Events)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
