#include "toolbox/ui/SafeArea.h"

#include <algorithm>

#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"

namespace Norra::Toolbox {

namespace {
float Height() { return static_cast<float>(engine::Screen::Height()); }
float Unit(float px) { return Height() > 0 ? px / Height() : 0; }

// The root canvas above `object`, or null.
ui::Canvas* RootCanvasAbove(engine::SceneObject* object) {
    for (engine::SceneObject* o = object->Parent(); o; o = o->Parent())
        if (auto* canvas = o->GetBehaviour<ui::Canvas>()) return canvas->RootCanvas();
    return nullptr;
}
}  // namespace

void SafeArea::Awake() {
    _panel = ui::RectTransform::Of(Owner());
    ApplySafeArea();
}

void SafeArea::ApplySafeArea() {
    if (!_panel) _panel = ui::RectTransform::Of(Owner());
    const int screenWidth = engine::Screen::Width(), screenHeight = engine::Screen::Height();
    if (screenWidth <= 0 || screenHeight <= 0) return;
    const engine::Rect area = engine::Screen::SafeArea();
    // The strip its canvas keeps clear (the banner's) and the safe area's bottom inset overlap:
    // the panel starts above the higher of the two.
    float bottom = area.yMin(), top = area.yMax();
    engine::Rect parent{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    if (ui::Canvas* canvas = RootCanvasAbove(Owner())) {
        auto* scaler = canvas->GetBehaviour<ui::CanvasScaler>();
        if (scaler) bottom = std::min(std::max(bottom, scaler->ReservedFor(screenHeight)), top);
        canvas->FitScreen(screenWidth, screenHeight);
    }
    // Anchors are fractions of the parent's rectangle, which need not span the screen.
    if (ui::RectTransform* rect = _panel->ParentRect()) {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        if (corners[2].x > corners[0].x && corners[2].y > corners[0].y)
            parent = {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    }
    _panel->SetAnchors({(area.xMin() - parent.x) / parent.width, (bottom - parent.y) / parent.height},
                       {(area.xMax() - parent.x) / parent.width, (top - parent.y) / parent.height});
}

float SafeAreaHelper::GetTopMarginPx() { return Height() - engine::Screen::SafeArea().yMax(); }
float SafeAreaHelper::GetTopMarginUnit() { return Unit(GetTopMarginPx()); }
float SafeAreaHelper::GetBottomMarginPx() { return engine::Screen::SafeArea().yMin(); }
float SafeAreaHelper::GetBottomMarginUnit() { return Unit(GetBottomMarginPx()); }

}  // namespace Norra::Toolbox
