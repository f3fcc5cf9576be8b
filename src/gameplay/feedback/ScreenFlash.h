#pragma once
// A flash of the whole view: the camera's background lights up and fades back at once (real
// time). Only the clear colour changes, so the flash costs nothing to draw.

#include "platform/engine/Behaviour.h"
#include "platform/render/Camera.h"

namespace gameplay {

class ScreenFlash : public engine::Behaviour {
public:
    engine::Ref<render::Camera> camera;
    engine::Color flashColor = engine::Color(0.85f, 0.85f, 0.9f);
    float duration = 0.3f;

    void Flash();
    bool IsFlashing() const { return flashing_; }

private:
    engine::Color background_;
    bool flashing_ = false;
};

}  // namespace gameplay
