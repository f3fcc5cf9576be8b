/*
 * Decides from the last known ping result whether an action may run now. A refused action goes to
 * the popup, whose retry button comes back through RetryConnection.
 */
#include "rewards/gate/InternetController.h"

#include "rewards/gate/ConnectionPopUpController.h"
#include "toolbox/internet/InternetChecker.h"

namespace rewards {

using Norra::Toolbox::InternetChecker;

void InternetController::Awake() { instance_ = this; }

bool InternetController::CanPass() const {
    // Without token data the player counts as organic, so the connectivity state is not looked at.
    if (!playerTokenData || playerTokenData->PlayerTokenType() == TokenType::organic) return true;
    InternetChecker* checker = InternetChecker::Instance();
    return checker && checker->connectionInfo.HasPingResult();
}

void InternetController::StartCheck() {
    if (InternetChecker* checker = InternetChecker::Instance()) checker->CheckPings();
}

void InternetController::CheckConnectionByPlayerToken(Action onConnectionAvailableAction, Action onConnectionFailAction) {
    if (CanPass()) {
        if (onConnectionAvailableAction) onConnectionAvailableAction();
        return;
    }
    if (connectionPopUpController) connectionPopUpController->OpenNoConnectionPopUp(std::move(onConnectionAvailableAction));
    StartCheck();
    // Called right after the check is started, without looking at its outcome.
    if (onConnectionFailAction) onConnectionFailAction();
}

bool InternetController::RetryConnection() {
    if (CanPass()) return true;
    StartCheck();
    // Returns false whatever the new check finds; its result counts from the next call on.
    return false;
}

}  // namespace rewards
