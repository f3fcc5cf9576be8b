/*
 * Plays a panel's entrance with up to three real-time tweens: one for settling, one for the fade
 * and one for the scale. OnEnable starts them and OnDisable stops them and restores the rest
 * state, using the size and canvas group that Awake took.
 */
#include "app/scenes/PanelPop.h"

namespace app {

void PanelPop::Awake() {
    size_ = transform().LocalScale();
    group_ = GetBehaviour<ui::CanvasGroup>();
    if (!group_) group_ = Owner()->AddBehaviour<ui::CanvasGroup>();
}

// The controls' tints follow (Selectable refreshes them every frame).
void PanelPop::SetSettled(bool settled) { group_->SetInteractable(settled); }

void PanelPop::OnEnable() {
    SetSettled(settleSeconds <= 0);
    if (settleSeconds > 0) {
        float waited = 0;
        // This tween moves nothing: its setter drops the value, and it serves as a timer for
        // OnComplete.
        settle_ = tween::Tween::To([waited] { return waited; }, [](float) {}, 1.f, settleSeconds)
                      .SetUpdate(true)
                      .SetTarget(static_cast<const engine::Object*>(this))
                      .OnComplete([this] { SetSettled(true); });
    }
    group_->SetAlpha(0);
    fade_ = tween::Tween::To([g = group_] { return g->Alpha(); }, [g = group_](float a) { g->SetAlpha(a); }, 1.f,
                             duration * 0.7f)
                .SetUpdate(true)
                .SetTarget(static_cast<const engine::Object*>(this));
    if (!grow) return;
    transform().SetLocalScale(size_ * from);
    scale_ = tween::Tween::Scale(transform(), size_, duration).SetEase(tween::Ease::OutBack).SetUpdate(true);
}

void PanelPop::OnDisable() {
    // The tweens are killed before the values are restored, so none can write over them
    // afterwards.
    fade_.Kill();
    scale_.Kill();
    settle_.Kill();
    group_->SetInteractable(true);
    group_->SetAlpha(1);
    transform().SetLocalScale(size_);
}

}  // namespace app
