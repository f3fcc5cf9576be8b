/*
 * Base behaviour for screen effects; destruction stops only tweens whose target is this object's
 * own transform.
 */
#include "toolbox/sceneloader/TransitionEffect.h"

#include "platform/tween/Tween.h"

namespace startup {

void TransitionEffect::Init() {
    if (auto* c = canvas.Get()) c->SetEnabled(true);
}

void TransitionEffect::ClearScreen() { OnClear.Invoke(); }

void TransitionEffect::OnDestroy() { tween::Tweens::Kill(&transform()); }

}  // namespace startup
