#include "toolbox/sceneloader/FadeBlackTransition.h"

#include "platform/tween/Tween.h"

namespace startup {

float FadeBlackTransition::FillScreen() {
    FadeTo(1.f);
    return ShowDuration;
}

void FadeBlackTransition::ClearScreen() {
    FadeTo(0.f);
    TransitionEffect::ClearScreen();
}

void FadeBlackTransition::FadeTo(float alpha) {
    // One fade at a time; real time, so a paused game (time scale 0) still uncovers.
    tween::Tweens::Kill(&transform());
    engine::Ref<ui::CanvasGroup> group = canvasGroup;
    tween::Tween::To([group] { return group ? group->Alpha() : 0.f; },
                     [group](float a) { if (group) group->SetAlpha(a); }, alpha, FadeSeconds)
        .SetTarget(&transform())
        .SetUpdate(true);
}

}  // namespace startup
