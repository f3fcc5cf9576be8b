/*
 * Sets the camera's background to the flash colour and tweens it back to the colour saved when the
 * flash began.
 */
#include "gameplay/feedback/ScreenFlash.h"

#include "platform/tween/Tween.h"

namespace gameplay {

void ScreenFlash::Flash() {
    if (!camera) return;
    // During a running flash the background is only part way back, so the colour saved first is
    // kept.
    if (!flashing_) background_ = camera->backgroundColor;
    flashing_ = true;
    tween::Tweens::Kill(this);
    engine::Ref<render::Camera> view = camera;
    view->backgroundColor = flashColor;
    tween::Tween::To([view] { return view ? view->backgroundColor : engine::Color(); },
                     [view](engine::Color c) {
                         if (view) view->backgroundColor = c;
                     },
                     background_, duration)
        .SetTarget(this)
        .SetUpdate(true)
        .OnComplete([this, view] {
            if (view) view->backgroundColor = background_;  // exactly as it was
            flashing_ = false;
        });
}

}  // namespace gameplay
