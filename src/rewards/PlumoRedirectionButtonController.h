#pragma once
// The menu's button that opens the companion-app invitation; usable only for players without
// the companion app while the invitation is on.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/ui/Selectable.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "toolbox/events/GameEvent.h"

namespace rewards {

class PlumoRedirectionButtonController : public engine::Behaviour {
public:
    NonOwning<PlumoAppRedirectionData*> plumoAppRedirectionData = nullptr;
    engine::Ref<ui::Button> redirectionButton;
    NonOwning<Norra::Toolbox::GameEvent*> onOpenPlumoAppRedirectionPopup = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    int listener_ = -1;
};

}  // namespace rewards
