#include "toolbox/ui/SafeArea.h"

#include "platform/engine/Screen.h"

namespace Norra::Toolbox {

void SafeArea::Awake() {
    _panel = ui::RectTransform::Of(Owner());
    ApplySafeArea();
}

void SafeArea::ApplySafeArea() {
    if (!_panel) _panel = ui::RectTransform::Of(Owner());
    const engine::Rect area = engine::Screen::SafeArea();
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    if (w <= 0 || h <= 0) return;
    _panel->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
}

namespace {
float Height() { return static_cast<float>(engine::Screen::Height()); }
float Unit(float px) { return Height() > 0 ? px / Height() : 0; }
}  // namespace

float SafeAreaHelper::GetTopMarginPx() { return Height() - engine::Screen::SafeArea().yMax(); }
float SafeAreaHelper::GetTopMarginUnit() { return Unit(GetTopMarginPx()); }
float SafeAreaHelper::GetBottomMarginPx() { return engine::Screen::SafeArea().yMin(); }
float SafeAreaHelper::GetBottomMarginUnit() { return Unit(GetBottomMarginPx()); }

}  // namespace Norra::Toolbox
