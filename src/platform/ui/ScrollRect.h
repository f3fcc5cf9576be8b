#pragma once
// A scroll view: its content moves inside its viewport when dragged or when the mouse wheel
// turns over it, stays within the
// content's bounds (clamped), and glides on after a release (inertia). The normalised position
// is 0 at the left or bottom of the content and 1 at the right or top. Give the viewport a
// RectMask2D to clip the content.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Response.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace ui {

class ScrollRect : public engine::Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Clamped };
    NonOwning<RectTransform*> content = nullptr;
    NonOwning<RectTransform*> viewport = nullptr;  // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after a second
    float scrollSensitivity = 120;    // viewport units per step of the mouse wheel
    engine::Response<Vector2> onValueChanged;

    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
    float VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(1, value); }
    Vector2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    RectTransform* ViewRect() const;
    // The content's box in the viewport's space.
    Rect ContentBounds() const;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    // Turning the wheel away from the player shows what lies above (or to the left).
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;

private:
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(int axis, float value);
    // Moves the content by a delta in the viewport's space and keeps it in bounds.
    void MoveContent(Vector2 delta);
    Vector2 ClampOffset() const;
    float ScreenToLocalScale() const;

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 lastPosition_;
};

}  // namespace ui
