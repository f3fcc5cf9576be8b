#pragma once
// Canvases: screen-space overlay roots of the UI, drawn over the world view in order of their
// sorting order. A canvas's world space is screen pixels; its scaler gives it a size in
// reference units (1080 x 1920 by default). Canvas groups fade and block whole subtrees, and a
// rect mask clips its children to its rectangle.

#include <functional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace ui {

class Canvas : public engine::Behaviour {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;  // a nested canvas with its own place in the drawing order
    float referencePixelsPerUnit = 100;

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    // While set and shown, this canvas hides the whole screen under an opaque backdrop: what
    // sorts before it (the world and the canvases under it) is not drawn at all.
    bool CoversScreen() const { return coversScreen_; }
    void SetCoversScreen(bool covers) { coversScreen_ = covers; }
    // A root canvas or a nested one that sorts on its own.
    bool IsSortingRoot() const;
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    RectTransform* GetRectTransform() const { return RectTransform::Of(Owner()); }

    // Sizes and places a root canvas over the whole screen, its reference area above the
    // scaler's reserved bottom pixels.
    void FitScreen(int screenWidth, int screenHeight);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scale_ = 1;
    bool coversScreen_ = false;
};

class CanvasScaler : public engine::Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
    float scaleFactor = 1;         // for ConstantPixelSize
    // Screen pixels at the bottom that the canvas's content keeps clear of (a banner's strip),
    // asked at every fit; the content is scaled down evenly to fit above them, up to half the
    // screen. Unset: none.
    std::function<float()> reservedBottomPixels;

    float ScaleFor(int screenWidth, int screenHeight) const;
    // What reservedBottomPixels asks for on a screen of this height, within [0, half the height].
    float ReservedFor(int screenHeight) const;
};

class CanvasGroup final : public engine::Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // For fades: a float tween through this getter and setter.
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = engine::Mathf::Clamp01(value); }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
};

class RectMask2D : public engine::Behaviour {};

// What the canvas groups above an object (and on it) allow.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupsOf(const engine::SceneObject* object);

}  // namespace ui
