/*
 * Stores the acceptance before raising the event, so listeners already find it set.
 */
#include "startup/popups/PolicyPopupController.h"

namespace startup {

void PolicyPopupController::OnButtonClick() {
    if (policies) policies->SetIsAccepted(true);
    if (onPoliciesAccepted) onPoliciesAccepted->Invoke();
    Owner()->SetActive(false);
}

}  // namespace startup
