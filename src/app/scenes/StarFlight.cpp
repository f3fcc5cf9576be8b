/*
 * Sets up the flying-star effect. The canvas and the star are built as templates under one holder
 * object, and the animation behaviour on that holder gets both of them together with the end
 * points, the path and the timing. Setting up starts nothing; the caller keeps the returned
 * behaviour and calls Begin on it.
 */
#include "app/scenes/StarFlight.h"

#include "platform/render/Art.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace app {

using engine::SceneObject;
using Norra::Toolbox::AnimationBehaviour;

namespace {
constexpr int kFlightSortingOrder = 500;  // over every panel; the ads' overlay stays above
constexpr float kStarSide = 84;
}  // namespace

SceneObject* MakeFlightCanvasTemplate(SceneObject* holder) {
    return engine::MakeTemplate("StarFlightCanvas", [](SceneObject& root) {
        ui::RectTransform::Of(&root);
        auto* canvas = root.AddBehaviour<ui::Canvas>();
        canvas->sortingOrder = kFlightSortingOrder;
        root.AddBehaviour<ui::CanvasScaler>();
        auto* flight = root.AddBehaviour<Norra::Toolbox::AnimationCanvas>();
        flight->SetCanvas(canvas);
        SceneObject* dim = ui::NewUIObject("Background", &root);
        ui::RectTransform::Of(dim)->Stretch();
        auto* image = dim->AddBehaviour<ui::Image>();
        // The background starts fully transparent and takes no touches, so it neither darkens the
        // scene nor blocks the buttons beneath it.
        image->SetColor({0, 0, 0, 0});
        image->raycastTarget = false;
        auto* background = dim->AddBehaviour<Norra::Toolbox::GraphicAnimationObject>();
        background->graphic = image;
        flight->background = background;
        SceneObject* area = ui::NewUIObject("SafeArea", &root);
        ui::RectTransform::Of(area)->Stretch();
        flight->safeArea = ui::RectTransform::Of(area);
    }, holder);
}

SceneObject* MakeFlyingStarTemplate(SceneObject* holder) {
    return engine::MakeTemplate("FlyingStar", [](SceneObject& root) {
        ui::RectTransform::Of(&root)->SetSizeDelta({kStarSide, kStarSide});
        auto* image = root.AddBehaviour<ui::Image>();
        image->SetSprite(render::Art::Star());
        // A star passing over a button must not take the touch meant for it.
        image->raycastTarget = false;
        root.AddBehaviour<Norra::Toolbox::GraphicAnimationObject>()->graphic = image;
    }, holder);
}

AnimationBehaviour* AddStarFlight(SceneObject* owner, SceneObject* from, SceneObject* to, int stars) {
    // The holder is a child of the owner and carries the behaviour and both templates, so the
    // parts of one effect stay together.
    SceneObject* holder = ui::NewUIObject("StarFlight", owner);
    auto* flight = holder->AddBehaviour<AnimationBehaviour>();
    auto& d = flight->data;
    d.canvasTemplate = MakeFlightCanvasTemplate(holder);
    d.itemTemplate = MakeFlyingStarTemplate(holder);
    // Both ends are given as objects and not as fixed points, so the effect is tied to the two UI
    // objects the caller names.
    d.fromPointType = Norra::Toolbox::PointType::Transform;
    d.fromTransform = from;
    d.toPointType = Norra::Toolbox::PointType::Transform;
    d.toTransform = to;
    d.pathType = Norra::Toolbox::PathType::BezierAngle;
    d.angle = 35;
    d.instanceCount = stars;
    d.spawnRadius = 70;
    d.interval = 0.045f;
    d.startDelay = 0.1f;
    d.duration = 0.75f;
    d.endDelay = 0.1f;
    d.hideQueuedInstances = true;
    d.fade = Norra::Toolbox::FadeType::NoFade;
    d.scale = Norra::Toolbox::ScaleType::CustomValue;
    // The star shrinks on its way: with a side of 84 it begins at 105 and arrives at about 46.
    d.scaleStartValue = 1.25f;
    d.scaleEndValue = 0.55f;
    d.isRotate = true;
    // Half a turn about the z axis, so the star stays flat to the screen.
    d.endRotation = {0, 0, 180};
    d.ease = tween::Ease::InOutSine;
    return flight;
}

}  // namespace app
