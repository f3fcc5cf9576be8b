/*
 * Two tweened scale effects: a punch can be repeated because it starts from the scale saved at
 * waking, while the pop runs once from Start.
 */
#include "gameplay/feedback/PunchScale.h"

#include "gameplay/feedback/Fade.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace gameplay {

void PunchScale::Awake() { baseScale_ = transform().LocalScale(); }

void PunchScale::Punch() {
    // An unfinished punch must end first, or two sequences would drive the same scale.
    tween::Tweens::Kill(&transform());
    transform().SetLocalScale(baseScale_);
    tween::Sequence punch = tween::Sequence::Create();
    // With the defaults, the swell takes 0.0875 s and the return 0.1625 s.
    punch.Append(tween::Tween::Scale(transform(), baseScale_ * amount, duration * 0.35f).SetEase(tween::Ease::OutQuad))
        .Append(tween::Tween::Scale(transform(), baseScale_, duration * 0.65f).SetEase(tween::Ease::OutBack));
    punch.SetTarget(&transform());
}

void PunchScale::OnDisable() {
    tween::Tweens::Kill(&transform());
    transform().SetLocalScale(baseScale_);
}

void PopOut::Start() {
    tween::Tween::Scale(transform(), transform().LocalScale() * grow, duration).SetEase(tween::Ease::OutQuad);
    for (auto* sprite : Owner()->GetBehavioursInChildren<render::SpriteRenderer>())
        FadeAlpha(engine::Ref<render::SpriteRenderer>(sprite), 0.f, duration).SetTarget(Owner());
}

}  // namespace gameplay
