#pragma once
// Shakes the camera for a moment: an offset that dies away, added after every frame's updates
// and taken off again, so whatever else moves the camera keeps its own position. Add it after
// the behaviours that move the camera. It draws no random numbers.

#include "platform/engine/Behaviour.h"

namespace gameplay {

class CameraShake : public engine::Behaviour {
public:
    float duration = 0.35f;   // seconds
    float amplitude = 0.16f;  // world units at the start
    float frequency = 22;     // swings per second

    void Shake();
    bool IsShaking() const { return elapsed_ >= 0; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    void Apply(engine::Vector3 offset);

    engine::Vector3 offset_;
    float elapsed_ = -1;
};

}  // namespace gameplay
