#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/render/Art.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Layout.h"
#include "toolbox/animation/AnimationBehaviour.h"
#include "toolbox/ui/FlowGridLayout.h"

using namespace engine;
using namespace Norra::Toolbox;

namespace {
// A world with `stars` stars flying, fading in and out, scaling and turning for a long flight
// (so that every measured frame is mid-flight); after two warm-up frames.
AnimationBehaviour* StartFlight(HeadlessRunner& run, int stars) {
    SceneManager::Register("Scenes/Bench", [](Scene&) {});
    SceneManager::LoadScene("Scenes/Bench");
    run.Step(1);
    SceneObject* holder = SceneObject::Create("Templates");
    auto* anim = SceneObject::Create("Flight")->AddBehaviour<AnimationBehaviour>();
    AnimationData& d = anim->data;
    d.canvasTemplate = MakeTemplate("Canvas", [](SceneObject& root) {
        ui::RectTransform::Of(&root);
        auto* canvas = root.AddBehaviour<ui::Canvas>();
        root.AddBehaviour<ui::CanvasScaler>();
        auto* fly = root.AddBehaviour<AnimationCanvas>();
        fly->SetCanvas(canvas);
        SceneObject* area = ui::NewUIObject("SafeArea", &root);
        ui::RectTransform::Of(area)->Stretch();
        fly->safeArea = ui::RectTransform::Of(area);
    }, holder);
    d.itemTemplate = MakeTemplate("Star", [](SceneObject& root) {
        ui::RectTransform::Of(&root)->SetSizeDelta({84, 84});
        auto* image = root.AddBehaviour<ui::Image>();
        image->SetSprite(render::Art::Star());
        root.AddBehaviour<GraphicAnimationObject>()->graphic = image;
    }, holder);
    d.fromPointType = d.toPointType = PointType::Vector3;
    d.fromPosition = {540, 1400, 0};
    d.toPosition = {200, 1800, 0};
    d.pathType = PathType::BezierAngle;
    d.angle = 35;
    d.instanceCount = stars;
    d.spawnRadius = 70;
    d.duration = 1e7f;  // longer than any run of the benchmark
    d.fade = FadeType::FadeInOut;
    d.scale = ScaleType::ScaleInOut;
    d.isRotate = true;
    d.endRotation = {0, 0, 180};
    d.ease = tween::Ease::InOutSine;
    anim->Begin();
    run.Step(2);
    return anim;
}
}  // namespace

// One headless frame (update, tweens, UI layout) with the flight; 0 stars is the empty frame.
static void BM_StarFlightFrame(benchmark::State& state) {
    HeadlessRunner run;
    AnimationBehaviour* anim = StartFlight(run, static_cast<int>(state.range(0)));
    for (auto _ : state) run.Step(1);
    state.counters["flying"] = static_cast<double>(anim->Instances().size());
}
BENCHMARK(BM_StarFlightFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// The same frame plus the UI's draw list of the window's picture.
static void BM_StarFlightFrameAndDrawList(benchmark::State& state) {
    HeadlessRunner run;
    AnimationBehaviour* anim = StartFlight(run, static_cast<int>(state.range(0)));
    render::DrawList list;
    const render::Viewport viewport{0, 0, 540, 960};
    for (auto _ : state) {
        run.Step(1);
        list.Clear();
        ui::UISystem::Get().Draw(list, viewport);
        benchmark::DoNotOptimize(list);
    }
    state.counters["flying"] = static_cast<double>(anim->Instances().size());
}
BENCHMARK(BM_StarFlightFrameAndDrawList)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// The layout step of a shop-like grid of 12 cards (each with a few children): as it is every frame
// (nothing changed, so the grid keeps its cells) and when a card changes size each time.
static void BM_FlowGridLayoutPass(benchmark::State& state) {
    HeadlessRunner run;
    SceneManager::Register("Scenes/Bench", [](Scene&) {});
    SceneManager::LoadScene("Scenes/Bench");
    SceneObject* canvas = SceneObject::Create("Canvas");
    ui::RectTransform::Of(canvas)->SetSizeDelta({1000, 2000});
    SceneObject* content = ui::NewUIObject("Content", canvas);
    ui::RectTransform::Of(content)->SetSizeDelta({1000, 2000});
    auto* grid = content->AddBehaviour<FlowGridLayout>();
    grid->cellSize = {300, 350};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = ui::TextAnchor::UpperCenter;
    std::vector<ui::RectTransform*> cards;
    for (int i = 0; i < 12; ++i) cards.push_back(ui::RectTransform::Of(ui::NewUIObject("Card", content)));
    const bool change = state.range(0) != 0;
    float size = 300;
    for (auto _ : state) {
        if (change) cards[5]->SetSizeDelta({size = 620 - size, 350});  // 320, 300, 320, ...
        ui::ApplyLayout(*content);
    }
    state.counters["layouts"] = benchmark::Counter(grid->LayoutCount(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlowGridLayoutPass)->Arg(0)->Arg(1);
