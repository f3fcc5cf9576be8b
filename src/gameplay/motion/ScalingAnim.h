#pragma once
// Pulses the object between its size and scaleAmount times its size, one pulse per animDuration.

#include "platform/engine/Behaviour.h"
#include "platform/tween/Tween.h"

namespace gameplay {

class ScalingAnim : public engine::Behaviour {
public:
    float scaleAmount = 1.2f;
    float animDuration = 1;
    engine::Vector3 startScale{1, 1, 1};
    tween::Sequence scaleSeq;

    void Awake() override { startScale = transform().LocalScale(); }
    void OnEnable() override;
    void OnDisable() override { scaleSeq.Kill(); }
};

}  // namespace gameplay
