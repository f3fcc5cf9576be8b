#pragma once
// Interactive elements: selectables tint their target graphic by state (normal, pressed,
// disabled); a button raises its click response; a slider holds a value between a minimum and
// a maximum, shown by a fill and a handle, set by pressing and dragging along it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Response.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace ui {

struct ColorBlock {
    engine::Color normalColor = engine::Color::White();
    engine::Color highlightedColor = engine::Color(0.96f, 0.96f, 0.96f);
    engine::Color pressedColor = engine::Color(0.78f, 0.78f, 0.78f);
    engine::Color disabledColor = engine::Color(0.78f, 0.78f, 0.78f, 0.5f);
};

class Selectable : public engine::Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    ColorBlock colors;
    NonOwning<Graphic*> targetGraphic = nullptr;  // null: the graphic on the same object

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable itself and allowed by the canvas groups above it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Start() override { Refresh(); }
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    void Update() override { Refresh(); }

protected:
    Graphic* Target() const;
    void Refresh();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    engine::Response<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks as a press and release on the button would (when it can be clicked).
    void Press();
};

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    NonOwning<RectTransform*> fillRect = nullptr;
    NonOwning<RectTransform*> handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    engine::Response<float> onValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetRange(float min, float max);
    float Value() const { return value_; }
    // Clamped to the range; raises onValueChanged when the value changes.
    void SetValue(float value);
    // Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);

    float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace ui
