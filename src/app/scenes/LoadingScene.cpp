/*
 * Builds the loading screen and joins its progress bar to a start-up sequence that lives in
 * another scene. MakeProgress creates the fill, the slider with its ball and the percentage, and
 * ShowStartupProgress gives all three to the sequence's controller, if there is one.
 */
#include "app/Scenes.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "startup/operations/LoadingOperationController.h"

namespace app {

using engine::SceneObject;
using render::Palette;

namespace {
constexpr engine::Vector2 kBarSize{720, 36};
constexpr float kBarY = -140;
constexpr float kBallSide = 56;

struct ProgressViews {
    ui::Image* fill;
    ui::Slider* slider;
    ui::TextLabel* percent;
};

ProgressViews MakeProgress(SceneObject* parent) {
    ui::Image* track = uikit::MakeImage(parent, "Bar", nullptr, {0, kBarY}, kBarSize, Palette::Panel);
    ui::Image* fill = uikit::MakeImage(track->Owner(), "Fill", nullptr, {0, 0}, kBarSize, Palette::Green);
    fill->type = ui::Image::Type::Filled;
    fill->SetFillAmount(0);

    // A ball that rides on the bar, at the end of its fill.
    SceneObject* rail = ui::NewUIObject("Slider", parent);
    // The rail has the bar's width and centre, so slider and fill measure the same stretch; its
    // height is the ball's.
    ui::RectTransform::Of(rail)->SetSizeDelta({kBarSize.x, kBallSide});
    ui::RectTransform::Of(rail)->SetAnchoredPosition({0, kBarY});
    auto* slider = rail->AddBehaviour<ui::Slider>();
    ui::Image* ball = uikit::MakeImage(rail, "Handle", render::Art::Ball(0, 0), {0, 0}, {kBallSide, kBallSide});
    slider->handleRect = ui::RectTransform::Of(ball->Owner());
    slider->targetGraphic = ball;
    slider->SetValue(0);

    // The label's centre is at y -230, 90 below the bar's.
    ui::TextLabel* percent = uikit::MakeLabel(parent, "Percent", "0%", 48, {0, kBarY - 90});
    return {fill, slider, percent};
}

// The start-up sequence lives in the permanent first scene; while this scene is open it shows
// the sequence's progress here.
void ShowStartupProgress(const ProgressViews& views) {
    engine::Scene* first = engine::SceneManager::GetSceneByPath(FirstScenePath);
    SceneObject* startup = first ? first->Find(StartupObjectName) : nullptr;
    auto* sequence = startup ? startup->GetBehaviour<startup::LoadingOperationController>() : nullptr;
    // Without the first scene, its start-up object or the controller, the views keep the zero they
    // were built with.
    if (!sequence) return;
    sequence->loadingFillImage = views.fill;
    sequence->loadingSlider = views.slider;
    sequence->loadingText = views.percent;
    // The sequence may be under way by now. Setting its present amount once more, after the three
    // views are attached, brings them up to date without waiting for the next step.
    sequence->SetFillAmount(sequence->FillAmount());
}
}  // namespace

void BuildLoadingScene(engine::Scene& scene) {
    SceneObject* canvas = uikit::MakeCanvas(scene, "Canvas", 10, false);
    uikit::MakeBackdrop(canvas, "Background", Palette::Background, true);
    uikit::MakeTitle(canvas, kTitlePosition);
    uikit::MakeColorRing(canvas, "Ring", kRingPosition, kRingSide, -120);
    uikit::MakeLabel(canvas, "Loading", "Loading...", 44, {0, -60});
    ShowStartupProgress(MakeProgress(canvas));
}

}  // namespace app
