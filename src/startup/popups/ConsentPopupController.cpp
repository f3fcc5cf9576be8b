/*
 * Both buttons share one path that stores the answer first and then passes it to the ad manager.
 */
#include "startup/popups/ConsentPopupController.h"

#include "ads/AppLovinMaxManager.h"
#include "platform/engine/Log.h"

namespace startup {

void ConsentPopupController::Answer(bool consent) {
    if (policies) policies->SetHasUserConsent(consent ? Policies::ConsentGiven : Policies::ConsentRefused);
    if (auto* max = ads::AppLovinMaxManager::Instance()) max->SetConsentStatus(consent);
    else engine::Log::Error("[ConsentPopupController] No AppLovinMaxManager to take the answer");
    // Hides the popup even when there was no manager to take the answer.
    Owner()->SetActive(false);
}

}  // namespace startup
