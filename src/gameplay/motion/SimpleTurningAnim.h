#pragma once
// Starts an animator clip that turns the object: trigger "clockwise" or "anticlockwise", played
// at AnimSpeed squared.

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"

namespace gameplay {

class SimpleTurningAnim : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;
    float AnimSpeed = 0.9f;
    bool startRotate = true;
    bool isClockwise = true;

    void OnEnable() override {
        if (!startRotate || !anim) return;
        anim->SetSpeed(AnimSpeed * AnimSpeed);
        anim->SetTrigger(isClockwise ? "clockwise" : "anticlockwise");
    }
};

}  // namespace gameplay
