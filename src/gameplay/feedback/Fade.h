#pragma once
// A tween of the alpha of anything with a colour (a sprite, a UI image); it stops moving once
// the target is gone.

#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace gameplay {

template <class T>
tween::Tween FadeAlpha(engine::Ref<T> target, float to, float duration) {
    return tween::Tween::To([target] { return target ? target->Color().a : 0.f; },
                            [target](float a) {
                                if (!target) return;
                                engine::Color c = target->Color();
                                c.a = a;
                                target->SetColor(c);
                            },
                            to, duration);
}

}  // namespace gameplay
