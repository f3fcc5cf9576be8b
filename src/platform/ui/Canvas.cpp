/*
 * Fits root canvases to the screen, finds the root that a nested canvas belongs to, and combines
 * the canvas groups over an object. A root holds the scale that FitScreen derives from its scaler,
 * and nested canvases ask their root for it. Questions about parents are answered by walking up
 * the hierarchy at each call, so nothing has to be refreshed when an object moves or a canvas is
 * disabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/ui/UISystem.h"

namespace ui {

namespace {

// The walk starts above `object`, so a canvas never finds itself. Disabled canvases are passed
// over: a canvas nested only under disabled ones counts as a root.
Canvas* ParentCanvas(const engine::SceneObject* object) {
    for (engine::SceneObject* o = object->Parent(); o; o = o->Parent())
        if (auto* c = o->GetBehaviour<Canvas>(); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace

bool Canvas::IsRootCanvas() const { return ParentCanvas(Owner()) == nullptr; }

bool Canvas::IsSortingRoot() const { return overrideSorting || IsRootCanvas(); }

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    while (Canvas* up = ParentCanvas(root->Owner())) root = up;
    return root;
}

float Canvas::ScaleFactor() const {
    if (IsRootCanvas()) return scale_;
    return const_cast<Canvas*>(this)->RootCanvas()->ScaleFactor();
}

void Canvas::FitScreen(int screenWidth, int screenHeight) {
    auto* scaler = GetBehaviour<CanvasScaler>();
    scale_ = scaler ? scaler->ScaleFor(screenWidth, screenHeight) : 1.f;
    // Content that would fill the screen fills the part above the reserved strip: smaller by
    // `fit`, its centre raised by half the strip. The canvas still spans the screen's width and
    // height, so stretched backdrops cover it.
    const float reserved = scaler ? scaler->ReservedFor(screenHeight) : 0.f;
    // On a 1080 x 1920 screen with scale 1 and 192 pixels reserved, the scale becomes 0.9 and the
    // centre's y 1056. The 1920 reference units then take 1728 pixels, from 192 up to 1920.
    if (screenHeight > 0) scale_ *= (screenHeight - reserved) / static_cast<float>(screenHeight);
    RectTransform* rect = GetRectTransform();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({screenWidth / scale_, screenHeight / scale_});
    transform().SetLocalPosition({screenWidth / 2.f, (screenHeight + reserved) / 2.f, 0});
    transform().SetLocalEulerAngles({});
    transform().SetLocalScale({scale_, scale_, 1});
}

void Canvas::Awake() {
    if (IsRootCanvas()) FitScreen(engine::Screen::Width(), engine::Screen::Height());
}

void Canvas::OnEnable() { UISystem::Get().AddCanvas(this); }
void Canvas::OnDisable() { UISystem::Get().RemoveCanvas(this); }

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1.f;
    // Mixing the logarithms weighs ratios evenly: at a match of 0.5, twice the reference width and
    // half its height cancel out to scale 1.
    float w = std::log2(std::max(1, screenWidth) / referenceResolution.x);
    float h = std::log2(std::max(1, screenHeight) / referenceResolution.y);
    return std::pow(2.f, engine::Mathf::LerpUnclamped(w, h, engine::Mathf::Clamp01(matchWidthOrHeight)));
}

float CanvasScaler::ReservedFor(int screenHeight) const {
    const float reserved = reservedBottomPixels ? reservedBottomPixels() : 0.f;
    // The cap at half the height keeps FitScreen's factor at 0.5 or more, so its divisions by the
    // scale never meet a zero from here.
    return std::clamp(std::isfinite(reserved) ? reserved : 0.f, 0.f, std::max(0, screenHeight) / 2.f);
}

GroupState GroupsOf(const engine::SceneObject* object) {
    GroupState state;
    bool stop = false;
    for (const engine::SceneObject* o = object; o && !stop; o = o->Parent()) {
        // Disabled groups neither count nor stop the walk. Alphas multiply (0.5 under 0.5 gives
        // 0.25), while one false flag blocks the whole subtree. A group that ignores its parents
        // still applies itself, then ends the walk.
        o->ForEachOfExactType<CanvasGroup>([&](CanvasGroup* g) {
            if (stop || !g->Enabled()) return;
            state.alpha *= g->alpha;
            state.interactable = state.interactable && g->interactable;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
            stop = g->ignoreParentGroups;
        });
    }
    return state;
}

}  // namespace ui
