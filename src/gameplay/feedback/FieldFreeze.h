#pragma once
// Stops every motion of the field where it is (turning animators, sliding and pulsing
// sequences) and lets them go on again from there.

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/tween/Tween.h"

namespace gameplay {

class FieldFreeze : public engine::Behaviour {
public:
    // The object whose children are the field's items.
    engine::Ref<engine::SceneObject> field;

    void Freeze();
    // Back to the speeds they had; motions started since the freeze are left alone.
    void Thaw();
    bool IsFrozen() const { return frozen_; }

private:
    struct Stopped {
        engine::Ref<engine::Animator> animator;
        float speed;
    };
    std::vector<Stopped> animators_;
    std::vector<tween::Sequence> sequences_;
    bool frozen_ = false;
};

}  // namespace gameplay
