#pragma once
// Covers the screen with its transition effect and blocks every touch while it is covered;
// touches come back as soon as the effect starts clearing.

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "toolbox/sceneloader/TransitionEffect.h"
#include "toolbox/events/Singleton.h"

namespace startup {

class LevelTransitionController : public Norra::Toolbox::Singleton<LevelTransitionController> {
public:
    // A full-screen image that catches every touch while it is enabled.
    engine::Ref<ui::Image> blockImage;
    engine::Ref<TransitionEffect> transitionEffect;

    void Awake() override;
    void OnDestroy() override;

    // Blocks touches and covers the screen; returns the effect's duration.
    float Fill();
    void ClearScreen();

private:
    void DisableBlockImage();

    int _clearListener = 0;
};

}  // namespace startup
