/*
 * Animates objects through their scale, angle or alpha. Spin and PressIn work out a new value in
 * their updates, while GrowIn, PopToast and Punch leave the steps to tweens. Those that scale read
 * the rest size before they first change it; in the other order a shrunken size would become the
 * rest size.
 */
#include "app/scenes/Motion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"

namespace app {

void Spin::Update() {
    // From the clock, not by steps: two spinners of one speed show the same angle.
    const double turns = degreesPerSecond * static_cast<double>(engine::Time::UnscaledTime()) / 360.0;
    engine::Vector3 angles = transform().LocalEulerAngles();
    // Floor keeps the fraction from 0 up to 1 for negative speeds too: -180 degrees a second after
    // 0.5 s is -0.25 turns, fraction 0.75, angle 270.
    angles.z = static_cast<float>(360.0 * (turns - std::floor(turns)));
    transform().SetLocalEulerAngles(angles);
}

void GrowIn::Start() {
    const engine::Vector3 size = transform().LocalScale();
    transform().SetLocalScale(size * from);
    tween::Tween::Scale(transform(), size, duration).SetEase(tween::Ease::OutBack).SetDelay(delay);
}

void PressIn::Awake() { size_ = transform().LocalScale(); }

void PressIn::Update() {
    if (!button_) button_ = GetBehaviour<ui::Selectable>();
    const float target = button_ && button_->IsPressed() ? pressedScale : 1.f;
    const engine::Vector3 scale = transform().LocalScale();
    const float now = scale.x / size_.x;
    // The cap stops a slow frame from overshooting: 18 times 0.1 s is 1.8, cut to 1, which lands
    // on the target.
    const float step = std::min(1.f, speed * engine::Time::UnscaledDeltaTime());
    const float next = std::fabs(target - now) < 0.002f ? target : now + (target - now) * step;
    if (scale != size_ * next) transform().SetLocalScale(size_ * next);  // at rest, most of the time
}

// Without this, a button hidden while held would reappear sunk.
void PressIn::OnDisable() { transform().SetLocalScale(size_); }

void PopToast::Awake() {
    size_ = transform().LocalScale();
    group_ = GetBehaviour<ui::CanvasGroup>();
    if (!group_) group_ = Owner()->AddBehaviour<ui::CanvasGroup>();
    group_->SetInteractable(false);
    group_->SetBlocksRaycasts(false);
}

void PopToast::Play() {
    // The old sequence must go first, or its last callback would hide the object during the new
    // play.
    show_.Kill();
    Owner()->SetActive(true);
    group_->SetAlpha(1);
    transform().SetLocalScale(size_ * from);
    show_ = tween::Sequence::Create();
    show_.Append(tween::Tween::Scale(transform(), size_, popSeconds).SetEase(tween::Ease::OutBack))
        .AppendInterval(holdSeconds)
        .Append(tween::Tween::To([g = group_] { return g->Alpha(); }, [g = group_](float a) { g->SetAlpha(a); }, 0.f,
                                 fadeSeconds))
        .AppendCallback([this] { Owner()->SetActive(false); });
    show_.SetUpdate(true).SetTarget(static_cast<const engine::Object*>(this));
}

void Punch(engine::SceneObject* object, float amount, float seconds) {
    engine::Transform& t = object->transform();
    tween::Tweens::Kill(&t, true);  // a pulse under way ends at the rest size first
    const float rest = t.LocalScale().x;
    // Two loops of half the time each: 0.15 s up and 0.15 s back by default.
    tween::Tween::Scale(t, rest * amount, seconds / 2)
        .SetEase(tween::Ease::OutSine)
        .SetLoops(2, tween::LoopType::Yoyo)
        .SetUpdate(true);
}

}  // namespace app
