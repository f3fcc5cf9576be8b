/*
 * Drives the alpha and scale of flying items, either at once or as tweens. The fades work through
 * a getter and a setter that hold their own reference to the group or graphic, and the tween is
 * bound to the item as its target.
 */
#include "toolbox/animation/AnimationObjectBase.h"

namespace Norra::Toolbox {

tween::Tween AnimationObjectBase::Scale(float target, float duration) {
    return tween::Tween::Scale(transform(), target, duration);
}

void AnimationObjectBase::Scale(float scale) { transform().SetLocalScale({scale, scale, scale}); }

tween::Tween CanvasAnimationObject::Fade(float target, float duration) {
    // The lambdas capture this copy and not the item itself. While the reference is empty, the
    // getter gives 0 and the setter does nothing.
    engine::Ref<ui::CanvasGroup> group = canvasGroup;
    return tween::Tween::To([group] { return group ? group->Alpha() : 0.f; },
                            [group](float a) {
                                if (group) group->SetAlpha(a);
                            },
                            target, duration)
        .SetTarget(static_cast<const engine::Object*>(this));
}

void CanvasAnimationObject::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->SetAlpha(alpha);
}

tween::Tween GraphicAnimationObject::Fade(float target, float duration) {
    engine::Ref<ui::Graphic> g = graphic;
    return tween::Tween::To([g] { return g ? g->color.a : 0.f; },
                            [g](float a) {
                                if (g) g->color.a = a;
                            },
                            target, duration)
        .SetTarget(static_cast<const engine::Object*>(this));
}

void GraphicAnimationObject::SetAlpha(float alpha) {
    // Only the alpha changes; red, green and blue keep their values.
    if (graphic) graphic->color.a = alpha;
}

}  // namespace Norra::Toolbox
