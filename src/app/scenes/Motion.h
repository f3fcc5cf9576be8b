#pragma once
// Small motions of the screens: a picture that keeps turning (on real time, so it turns while
// the game is paused too), an entrance that grows an object into place (on game time, whose
// steps are bounded, so a slow first frame does not swallow it), and buttons that sink while held.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace ui {
class Selectable;
}

namespace app {

// Turns its object about the view axis at a steady speed.
class Spin : public engine::Behaviour {
public:
    float degreesPerSecond = -180;  // negative turns clockwise

    void Update() override;
};

// Grows its object from `from` times its size to its size once, when it is first shown.
class GrowIn : public engine::Behaviour {
public:
    float from = 0.6f;
    float duration = 0.6f;
    float delay = 0;

    void Start() override;
};

// Sinks its button a little while it is held down, and springs back when let go.
class PressIn : public engine::Behaviour {
public:
    float pressedScale = 0.93f;
    float speed = 18;  // share of the way per second

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Vector3 size_{1, 1, 1};
    engine::Ref<ui::Selectable> button_;
};

// A short moment on screen: Play shows the object, pops it in from `from` times its size, holds
// it and fades it out, then hides it again. Real time; Play during a play starts over.
class PopToast : public engine::Behaviour {
public:
    float from = 0.4f;
    float popSeconds = 0.35f;
    float holdSeconds = 1.1f;
    float fadeSeconds = 0.4f;

    void Awake() override;
    void Play();
    bool Playing() const { return show_.IsActive(); }

private:
    NonOwning<ui::CanvasGroup*> group_ = nullptr;
    engine::Vector3 size_{1, 1, 1};
    tween::Sequence show_;
};

// Pulses its object once: up to `amount` times its size and back (real time).
void Punch(engine::SceneObject* object, float amount = 1.15f, float seconds = 0.3f);

}  // namespace app
