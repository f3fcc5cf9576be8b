#pragma once
// Small motions of the screens: a picture that keeps turning (on real time, so it turns while
// the game is paused too), an entrance that grows an object into place (on game time, whose
// steps are bounded, so a slow first frame does not swallow it), and buttons that sink while held.

#include "platform/engine/Behaviour.h"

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
};

}  // namespace app
