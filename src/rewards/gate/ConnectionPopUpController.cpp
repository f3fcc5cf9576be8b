/*
 * Keeps one pending action while the popup is shown. A retry asks the connection gate again, and
 * only a pass runs the action, hides the panels and raises the continue event.
 */
#include "rewards/gate/ConnectionPopUpController.h"

#include "rewards/gate/InternetController.h"

namespace rewards {

namespace {
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void ConnectionPopUpController::OpenNoConnectionPopUp(std::function<void()> onConnectionAvailableAction) {
    currentAction = std::move(onConnectionAvailableAction);
    Show(noConnectPanel, true);
    Show(blackCanvasBG, true);
    if (onStopGameplay) onStopGameplay->Invoke();
}

void ConnectionPopUpController::CloseNoConnectionPopUp() {
    Show(noConnectPanel, false);
    Show(blackCanvasBG, false);
}

void ConnectionPopUpController::OnRetryButtonClicked() {
    InternetController* gate = InternetController::Instance();
    // On a failed retry the popup and its action stay as they are; the gate has started a new
    // check, which a later tap can profit from.
    if (gate && gate->RetryConnection()) OnConnected();
}

void ConnectionPopUpController::OnConnected() {
    // Taken first: the action may open the popup again with a new one.
    auto action = std::move(currentAction);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    currentAction = nullptr;
    if (action) action();
    CloseNoConnectionPopUp();
    if (onContinueGameplay) onContinueGameplay->Invoke();
}

}  // namespace rewards
