#pragma once
// The consent popup's two buttons: the answer is stored and handed to the ad mediation layer,
// then the popup hides itself.

#include "platform/engine/Behaviour.h"
#include "state/Policies.h"

namespace startup {

class ConsentPopupController : public engine::Behaviour {
public:
    Policies* policies = nullptr;

    void OnPopupAgreeButtonClicked() { Answer(true); }
    void OnPopupRefuseButtonClicked() { Answer(false); }

private:
    void Answer(bool consent);
};

}  // namespace startup
