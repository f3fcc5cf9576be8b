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
    auto* button = GetBehaviour<ui::Selectable>();
    const float target = button && button->IsPressed() ? pressedScale : 1.f;
    const float now = transform().LocalScale().x / size_.x;
    const float step = std::min(1.f, speed * engine::Time::UnscaledDeltaTime());
    const float next = std::fabs(target - now) < 0.002f ? target : now + (target - now) * step;
    transform().SetLocalScale(size_ * next);
}

void PressIn::OnDisable() { transform().SetLocalScale(size_); }

}  // namespace app
