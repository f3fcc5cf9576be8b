#include "app/scenes/PanelPop.h"

namespace app {

void PanelPop::Awake() {
    size_ = transform().LocalScale();
    group_ = GetBehaviour<ui::CanvasGroup>();
    if (!group_) group_ = Owner()->AddBehaviour<ui::CanvasGroup>();
}

void PanelPop::OnEnable() {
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
    fade_.Kill();
    scale_.Kill();
    group_->SetAlpha(1);
    transform().SetLocalScale(size_);
}

}  // namespace app
