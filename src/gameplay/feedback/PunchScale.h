#pragma once
// A quick swell of the object's scale and back, each time Punch is called.

#include "platform/engine/Behaviour.h"

namespace gameplay {

class PunchScale : public engine::Behaviour {
public:
    float amount = 1.35f;    // times the object's own scale at the peak
    float duration = 0.25f;  // seconds, out and back

    void Awake() override;
    void Punch();
    void OnDisable() override;

private:
    engine::Vector3 baseScale_{1, 1, 1};
};

// Grows the object and fades its sprites out over `duration`, from its first frame on (the
// picture of a star that was just taken).
class PopOut : public engine::Behaviour {
public:
    float grow = 2.2f;
    float duration = 0.3f;

    void Start() override;
};

}  // namespace gameplay
