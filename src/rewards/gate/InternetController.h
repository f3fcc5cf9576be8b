#pragma once
// The connection gate in front of actions that earn or spend: an organic player, or one whose
// last connectivity check succeeded, goes through at once; anyone else waits at the
// no-connection popup, which runs the action after a successful retry. Main thread.

#include <functional>

#include "platform/engine/Behaviour.h"
#include "state/PlayerTokenData.h"

namespace rewards {

class ConnectionPopUpController;

class InternetController : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    rewards::PlayerTokenData* playerTokenData = nullptr;  // none: an organic player
    engine::Ref<ConnectionPopUpController> connectionPopUpController;

    // The behaviour created last.
    static InternetController* Instance() { return instance_.Get(); }

    void Awake() override;

    /// Runs `onConnectionAvailableAction` at once when the player needs no connection or the last
    /// check found one; otherwise opens the popup with it, starts a new check and calls
    /// `onConnectionFailAction` if given.
    void CheckConnectionByPlayerToken(Action onConnectionAvailableAction, Action onConnectionFailAction = {});
    /// The same test; when it fails a new check is started.
    bool RetryConnection();

private:
    bool CanPass() const;
    static void StartCheck();

    inline static engine::Ref<InternetController> instance_;
};

}  // namespace rewards
