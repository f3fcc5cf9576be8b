#include "gameplay/feedback/ScreenFlash.h"

#include "gameplay/feedback/Fade.h"

namespace gameplay {

void ScreenFlash::Awake() {
    if (image) image->SetEnabled(false);
}

void ScreenFlash::Flash() {
    if (!image) return;
    tween::Tweens::Kill(this);
    engine::Ref<ui::Image> picture = image;
    engine::Color c = picture->Color();
    c.a = peakAlpha;
    picture->SetColor(c);
    picture->SetEnabled(true);
    FadeAlpha(picture, 0.f, duration)
        .SetTarget(this)
        .SetUpdate(true)
        .OnComplete([picture] {
            if (picture) picture->SetEnabled(false);
        });
}

}  // namespace gameplay
