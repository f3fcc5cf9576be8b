#pragma once
// The privacy popup's accept button: stores the acceptance, tells the start-up, hides the popup.

#include "platform/engine/Behaviour.h"
#include "state/Policies.h"
#include "toolbox/events/GameEvent.h"

namespace startup {

class PolicyPopupController : public engine::Behaviour {
public:
    Policies* policies = nullptr;
    Norra::Toolbox::GameEvent* onPoliciesAccepted = nullptr;

    void OnButtonClick();
};

}  // namespace startup
