#pragma once
// A full-screen picture that flashes up and fades out at once (real time).

#include "platform/engine/Behaviour.h"
#include "platform/ui/Graphic.h"

namespace gameplay {

class ScreenFlash : public engine::Behaviour {
public:
    engine::Ref<ui::Image> image;  // hidden between flashes
    float peakAlpha = 0.6f;
    float duration = 0.3f;

    void Awake() override;
    void Flash();
};

}  // namespace gameplay
