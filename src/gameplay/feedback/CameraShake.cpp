/*
 * Each late update swaps the camera's last offset for a weaker one until the time runs out.
 */
#include "gameplay/feedback/CameraShake.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace gameplay {

void CameraShake::Shake() { elapsed_ = 0; }

void CameraShake::LateUpdate() {
    if (elapsed_ < 0) return;
    elapsed_ += engine::Time::DeltaTime();
    if (elapsed_ >= duration) {
        elapsed_ = -1;
        Apply({});
        return;
    }
    // With the defaults, fade is 0.5 at 0.175 s, so the sideways swing is then at most 0.08.
    const float fade = 1 - elapsed_ / duration;
    const float phase = 2 * engine::Mathf::PI * frequency * elapsed_;
    Apply({amplitude * fade * std::sin(phase), 0.6f * amplitude * fade * std::cos(1.37f * phase), 0});
}

void CameraShake::OnDisable() {
    elapsed_ = -1;
    Apply({});
}

void CameraShake::Apply(engine::Vector3 offset) {
    // Taking the last offset off first keeps offsets from adding up.
    transform().SetPosition(transform().Position() - offset_ + offset);
    offset_ = offset;
}

}  // namespace gameplay
