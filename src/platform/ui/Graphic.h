#pragma once
// Graphics: the drawn elements of a canvas. A graphic has a colour (its alpha fades it), a
// tint that selectables set for their states, and takes part in raycasts unless told not to.
// Images draw a sprite (or a plain colour) simply, nine-sliced, or filled to an amount.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace ui {

class Canvas;

class Graphic : public engine::Behaviour {
public:
    engine::Color color = engine::Color::White();
    bool raycastTarget = true;

    engine::Color Color() const { return color; }
    void SetColor(engine::Color c) { color = c; }
    // The state colour of a selectable, multiplied with the colour when drawn.
    engine::Color Tint() const { return tint_; }
    void SetTint(engine::Color c) { tint_ = c; }

    RectTransform* GetRectTransform() const { return RectTransform::Of(Owner()); }
    Canvas* GetCanvas() const;

    // Draws through `toTarget` (the element's space to target pixels) with the groups' alpha.
    virtual void DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) = 0;
    // Whether a point of the element's space hits it (inside the rectangle by default).
    virtual bool HitTest(Vector2 local) const;

protected:
    render::Color32 DrawColor(engine::Color base, float alpha) const;

private:
    engine::Color tint_ = engine::Color::White();
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    // 2 top, 3 left.
    render::SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1;

    const render::SpritePtr& Sprite() const { return sprite; }
    void SetSprite(render::SpritePtr s) { sprite = std::move(s); }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = engine::Mathf::Clamp01(amount); }
    // Sizes the element to the sprite's pixels.
    void SetNativeSize();

    void DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) override;

private:
    void DrawFilled(render::DrawList& list, const engine::Affine2D& toTarget, Rect r, render::Color32 c) const;
    void DrawRadial(render::DrawList& list, const engine::Affine2D& toTarget, Rect r, render::Color32 c) const;
    Rect DrawRect() const;

    float fillAmount_ = 1;
};

}  // namespace ui
