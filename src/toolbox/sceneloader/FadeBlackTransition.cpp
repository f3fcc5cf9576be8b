#include "toolbox/sceneloader/FadeBlackTransition.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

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
    // While all black, nothing under the fade is drawn.
    tween::Tween::To([group] { return group ? group->Alpha() : 0.f; },
                     [group](float a) {
                         if (!group) return;
                         group->SetAlpha(a);
                         if (auto* canvas = group->Owner()->GetBehaviourInParent<ui::Canvas>()) canvas->SetCoversScreen(a >= 1);
                     },
                     alpha, FadeSeconds)
        .SetTarget(&transform())
        .SetUpdate(true);
}

}  // namespace startup
