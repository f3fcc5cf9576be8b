#pragma once
// The no-connection popup: it holds the action that waits for a connection and stops the run
// while shown; a retry tap with a working connection runs the action, closes the popup and lets
// the run go on.

#include <functional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"

namespace rewards {

class ConnectionPopUpController : public engine::Behaviour {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onStopGameplay = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onContinueGameplay = nullptr;
    engine::Ref<engine::SceneObject> noConnectPanel;
    engine::Ref<engine::SceneObject> blackCanvasBG;
    std::function<void()> currentAction;

    // A second request while shown replaces the waiting action and stops the run again.
    void OpenNoConnectionPopUp(std::function<void()> onConnectionAvailableAction);
    void CloseNoConnectionPopUp();
    // The retry button.
    void OnRetryButtonClicked();
    bool IsOpen() const { return noConnectPanel && noConnectPanel->ActiveSelf(); }

private:
    void OnConnected();
};

}  // namespace rewards
