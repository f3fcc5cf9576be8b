#pragma once
// Covers the screen by fading a black panel in and uncovers it by fading it out. Touches come
// back as the fade-out begins, not when it ends.

#include "platform/ui/Canvas.h"
#include "toolbox/sceneloader/TransitionEffect.h"

namespace startup {

class FadeBlackTransition : public TransitionEffect {
public:
    static constexpr float ShowDuration = 0.0f;
    static constexpr float FadeSeconds = 0.11f;

    engine::Ref<ui::CanvasGroup> canvasGroup;

    float FillScreen() override;
    void ClearScreen() override;

private:
    void FadeTo(float alpha);
};

}  // namespace startup
