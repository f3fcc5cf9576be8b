#pragma once
// What a flying item of an AnimationBehaviour offers the effect: fades of a whole canvas group
// or of one graphic, and uniform scales. Item templates carry one of the two forms.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Norra::Toolbox {

class AnimationObjectBase : public engine::Behaviour {
public:
    // A tween of the alpha to `target` over `duration` seconds.
    virtual tween::Tween Fade(float target, float duration) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetAlpha(float alpha) = 0;

    // A uniform scale tween to `target`.
    tween::Tween Scale(float target, float duration);
    void Scale(float scale);
    void ScaleMin() { Scale(0.f); }
    void ScaleMax() { Scale(1.f); }
};

class CanvasAnimationObject : public AnimationObjectBase {
public:
    engine::Ref<ui::CanvasGroup> canvasGroup;

    tween::Tween Fade(float target, float duration) override;
    void Show() override { SetAlpha(1); }
    void Hide() override { SetAlpha(0); }
    void SetAlpha(float alpha) override;
};

class GraphicAnimationObject : public AnimationObjectBase {
public:
    engine::Ref<ui::Graphic> graphic;

    tween::Tween Fade(float target, float duration) override;
    void Show() override { SetAlpha(1); }
    void Hide() override { SetAlpha(0); }
    void SetAlpha(float alpha) override;
};

// An effect played at the start or the end point of an AnimationBehaviour; the base plays nothing.
class ParticleHandler : public engine::Behaviour {
public:
    virtual void Play() {}
};

}  // namespace Norra::Toolbox
