/*
 * Links the button's click to the popup event while enabled, and sets once, in Start, whether it
 * can be pressed.
 */
#include "rewards/PlumoRedirectionButtonController.h"

#include "rewards/PlumoPostRequestSender.h"

namespace rewards {

void PlumoRedirectionButtonController::OnEnable() {
    if (auto* button = redirectionButton.Get())
        listener_ = button->onClick.AddListener([this] {
            if (onOpenPlumoAppRedirectionPopup) onOpenPlumoAppRedirectionPopup->Invoke();
        });
}

void PlumoRedirectionButtonController::OnDisable() {
    // Pairs with OnEnable; without it, each re-enable would add another popup per click.
    if (auto* button = redirectionButton.Get()) button->onClick.RemoveListener(listener_);
}

void PlumoRedirectionButtonController::Start() {
    auto* sender = PlumoPostRequestSender::Instance();
    // False until the sender has checked for the app.
    bool hasPlumoApp = sender && sender->HasPlumoApp();
    if (auto* button = redirectionButton.Get())
        button->SetInteractable(!hasPlumoApp && plumoAppRedirectionData && plumoAppRedirectionData->ShowOnAndroid());
}

}  // namespace rewards
