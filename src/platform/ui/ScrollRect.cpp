/*
 * Moves a content rectangle behind a viewport, measuring both in the viewport's local space.
 * Drags, wheel steps, glides and the normalised setters all end in MoveContent, which shifts the
 * content, clamps it and raises onValueChanged if the normalised position changed. A drag sets
 * dragging_ and feeds velocity_; after the release, LateUpdate spends that velocity frame by
 * frame.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace ui {

namespace {

float On(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::ViewRect() const { return viewport ? viewport : RectTransform::Of(Owner()); }

Rect ScrollRect::ContentBounds() const {
    if (!content) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    engine::Affine2D toView = ViewRect()->transform().WorldMatrix().Inverse();
    Vector2 a = toView.Apply(corners[0]);
    // The box starts from a real corner, not from zero, so content lying wholly to one side of the
    // origin is measured correctly. Taking the extremes of all corners also covers turned content.
    float x0 = a.x, x1 = a.x, y0 = a.y, y1 = a.y;
    for (const Vector3& c : corners) {
        Vector2 p = toView.Apply(c);
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    Rect view = ViewRect()->GetRect(), bounds = ContentBounds();
    float hidden = On(bounds.Size(), axis) - On(view.Size(), axis);
    // Content that fits has nothing to scroll; returning 0 here also keeps the division below away
    // from zero.
    if (hidden <= 1e-4f) return 0;
    float viewMin = axis == 0 ? view.xMin() : view.yMin();
    float contentMin = axis == 0 ? bounds.xMin() : bounds.yMin();
    // With a view from 0 to 100 and content from -50 to 250, hidden is 200 and the result is (0 +
    // 50) / 200 = 0.25.
    return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
    if (!content) return;
    Rect view = ViewRect()->GetRect(), bounds = ContentBounds();
    float hidden = On(bounds.Size(), axis) - On(view.Size(), axis);
    float viewMin = axis == 0 ? view.xMin() : view.yMin();
    float contentMin = axis == 0 ? bounds.xMin() : bounds.yMin();
    // NormalizedOnAxis solved for the content's lower edge: 0.25 with 200 hidden and viewMin 0
    // wants that edge at -50.
    float wantedMin = viewMin - value * hidden;
    Vector2 delta = axis == 0 ? Vector2{wantedMin - contentMin, 0} : Vector2{0, wantedMin - contentMin};
    if (std::fabs(On(delta, axis)) < 1e-4f) return;
    MoveContent(delta);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    // Each axis is a move of its own, so listeners can be called twice, the first time with only x
    // changed.
    SetNormalizedOnAxis(0, p.x);
    SetNormalizedOnAxis(1, p.y);
}

Vector2 ScrollRect::ClampOffset() const {
    // How far the content must move to cover the view (or start at its top-left when smaller).
    Rect view = ViewRect()->GetRect(), b = ContentBounds();
    Vector2 offset;
    // For a view from 0 to 100 and content from 20 to 320, the left edge leaves a gap, so offset.x
    // is -20.
    if (b.width <= view.width) offset.x = view.xMin() - b.xMin();
    else if (b.xMin() > view.xMin()) offset.x = view.xMin() - b.xMin();
    else if (b.xMax() < view.xMax()) offset.x = view.xMax() - b.xMax();
    if (b.height <= view.height) offset.y = view.yMax() - b.yMax();
    else if (b.yMax() < view.yMax()) offset.y = view.yMax() - b.yMax();
    else if (b.yMin() > view.yMin()) offset.y = view.yMin() - b.yMin();
    return offset;
}

void ScrollRect::MoveContent(Vector2 delta) {
    if (!content) return;
    Vector2 before = NormalizedPosition();
    // From the viewport's space into the content's parent space.
    engine::Affine2D viewToParent = content->ParentRect()
                                        ? content->ParentRect()->transform().WorldMatrix().Inverse() * ViewRect()->transform().WorldMatrix()
                                        : ViewRect()->transform().WorldMatrix();
    auto shift = [&](Vector2 d) {
        // A delta is a displacement, not a point, hence ApplyVector.
        Vector2 inParent = viewToParent.ApplyVector(d);
        content->SetAnchoredPosition(content->AnchoredPosition() + inParent);
    };
    shift({horizontal ? delta.x : 0, vertical ? delta.y : 0});
    if (movementType == MovementType::Clamped) {
        // Measured after the first shift, because ClampOffset reads where the content now stands.
        Vector2 fix = ClampOffset();
        // A locked axis must stay put even when its content is out of bounds.
        if (!horizontal) fix.x = 0;
        if (!vertical) fix.y = 0;
        if (fix.x != 0 || fix.y != 0) {
            shift(fix);
            // Reaching an edge ends the motion on that axis only; the other keeps gliding.
            if (fix.x != 0) velocity_.x = 0;
            if (fix.y != 0) velocity_.y = 0;
        }
    }
    Vector2 after = NormalizedPosition();
    if (after != before) onValueChanged.Invoke(after);
}

float ScrollRect::ScreenToLocalScale() const {
    engine::Affine2D m = ViewRect()->transform().WorldMatrix();
    // The determinant is the area scale, so its root is the length scale: at scale 2 it is 4, and
    // 10 screen pixels become 5 local units. A collapsed matrix falls back to 1.
    float det = std::fabs(m.a * m.d - m.b * m.c);
    return det > 1e-8f ? 1.f / std::sqrt(det) : 1.f;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    dragging_ = true;
    velocity_ = {};
    lastPosition_ = eventData.pressPosition;  // the drag moves the content from where the press began
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_) return;
    Vector2 delta = (eventData.position - lastPosition_) * ScreenToLocalScale();
    lastPosition_ = eventData.position;
    MoveContent(delta);
    float dt = engine::Time::UnscaledDeltaTime();
    // Averaging with the previous velocity smooths uneven pointer events: from rest, two samples
    // of 400 give 200, then 300. A zero dt would divide by zero.
    if (dt > 0) velocity_ = Vector2::Lerp(velocity_, delta / dt, 0.5f);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (dragging_) return;
    const Vector2 steps = eventData.scrollDelta;
    // A positive y step lowers the content, which reveals what lies above it.
    Vector2 delta{-steps.x, -steps.y};
    // A plain wheel also moves a view that scrolls only sideways (turned towards the player: right).
    if (horizontal && !vertical && steps.x == 0) delta.x = steps.y;
    velocity_ = {};
    MoveContent(delta * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    // The test is on the squared speed, so a glide ends below one viewport unit per second. During
    // a drag the velocity is kept for the release.
    if (dragging_ || !inertia || velocity_.SqrMagnitude() < 1) {
        if (!dragging_) velocity_ = {};
        return;
    }
    float dt = engine::Time::UnscaledDeltaTime();
    MoveContent(velocity_ * dt);
    // The power makes the slowdown independent of frame rate: two steps of half a second keep
    // 0.367 each, together 0.135, the same as one full second.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
}

}  // namespace ui
