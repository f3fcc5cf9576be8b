/*
 * Keeps the tint of interactive elements in step with their state and turns pointer input into
 * clicks and slider values. Refresh chooses the tint from the element's own switch, its canvas
 * groups and pressed_. Slider changes from the pointer, the setters or a new range meet in Set,
 * which limits the value, moves the fill and handle and then notifies.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/ui/Canvas.h"

namespace ui {

Graphic* Selectable::Target() const { return targetGraphic ? targetGraphic : GetBehaviour<Graphic>(); }

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // Dropping the press here keeps the pressed tint from returning when the element is enabled
    // again.
    if (!value) pressed_ = false;
    Refresh();
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsOf(Owner()).interactable; }

void Selectable::Refresh() {
    Graphic* g = Target();
    if (!g) return;
    // Disabled is tested first because a canvas group can switch the element off while pressed_ is
    // still true. Update calls Refresh, which is how a group's change reaches the tint.
    if (!IsInteractable()) g->SetTint(colors.disabledColor);
    else if (pressed_) g->SetTint(colors.pressedColor);
    else g->SetTint(colors.normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    Refresh();
}

void Selectable::OnDisable() {
    pressed_ = false;
    // Sets the colour directly, since Refresh could choose the disabled tint.
    if (Graphic* g = Target()) g->SetTint(colors.normalColor);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    // The check sits here, not in OnPointerClick, so that presses made from code obey it too.
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    // A maximum below the minimum collapses the range: 5 and 2 give 5 to 5, for which
    // NormalizedValue returns 0.
    max_ = std::max(min, max);
    // Brings the old value into the new range silently: 0.5 becomes 2 in a range of 2 to 8.
    Set(value_, false);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * engine::Mathf::Clamp01(t)); }

void Slider::Set(float value, bool notify) {
    float v = engine::Mathf::Clamp(value, min_, max_);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, because SetRange may have changed its share of the range,
    // and before the listeners, so they find the slider up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Only the anchors along the sliding axis change. At t = 0.25 a reversed slider fills from
    // 0.75 to 1 and has its handle at 0.75.
    auto span = [&](RectTransform* r, float from, float to) {
        if (!r) return;
        Vector2 min = r->AnchorMin(), max = r->AnchorMax();
        (vertical ? min.y : min.x) = from;
        (vertical ? max.y : max.x) = to;
        r->SetAnchors(min, max);
    };
    if (reversed) span(fillRect, 1 - t, 1);
    else span(fillRect, 0, t);
    float at = reversed ? 1 - t : t;
    span(handleRect, at, at);
}

void Slider::SetFromPointer(Vector2 screen) {
    if (!IsInteractable()) return;
    RectTransform* rect = RectTransform::Of(Owner());
    Vector2 local = transform().WorldMatrix().Inverse().Apply(screen);
    Rect r = rect->GetRect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    // With xMin -100 and width 200, a local x of -50 gives 0.25, or 0.75 once reversed. Points
    // beyond the ends are clamped by SetNormalizedValue.
    float t = vertical ? (local.y - r.yMin()) / std::max(r.height, 1e-3f) : (local.x - r.xMin()) / std::max(r.width, 1e-3f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base call comes first to show the press; the value then jumps to the pointer without
    // waiting for a drag.
    Selectable::OnPointerDown(eventData);
    SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) { SetFromPointer(eventData.position); }

}  // namespace ui
