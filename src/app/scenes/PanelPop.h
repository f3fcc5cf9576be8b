#pragma once
// The entrance of a panel each time it is shown: it fades in and, unless told not to, grows a
// little into place with a slight overshoot. Real time, so it plays while the run is paused.
// Until it has settled the panel takes no taps (a tap meant for the game at the moment the panel
// opens must not start an ad or spend stars); its controls look unpressable until then.

#include "platform/engine/Behaviour.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace app {

class PanelPop : public engine::Behaviour {
public:
    float from = 0.86f;
    float duration = 0.22f;
    bool grow = true;
    float settleSeconds = 0.35f;  // from showing to taking taps

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool Settled() const { return group_ && group_->Interactable(); }

private:
    void SetSettled(bool settled);

    ui::CanvasGroup* group_ = nullptr;
    engine::Vector3 size_{1, 1, 1};
    tween::Tween scale_;
    tween::Tween fade_;
    tween::Tween settle_;
};

}  // namespace app
