#pragma once
// The start-up queues of the analytics: app-analytics calls and game-analytics design events that
// came before their service was ready, sent in order once it is. Main thread only; the drains
// take one re-entrant lock of their own.

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "toolbox/events/Singleton.h"

namespace analytics {

class BaseEventController : public Norra::Toolbox::Singleton<BaseEventController> {
public:
    using QueuedAction = std::function<void()>;

    std::deque<QueuedAction> FirebaseEventQueue;
    std::deque<QueuedAction> GaEventQueue;

    // Each runs the queued actions oldest first, logging "<n> Queued events sending..." before
    // each. A queued action that sends and drains again (it finds its service ready) leaves the
    // rest to the drain that is running, so the log and the order are those of the nested drain
    // without the stack growing with the queue. While the queue's service is not ready the
    // drain stops and the queue stays as it is, in order, for a later drain.
    void SendFirebaseQueuedEvents();
    void SendGaQueuedEvents();

    void SendPopupViewEvent(const std::string& popupView);
    void SendPopupActionEvent(const std::string& popupName, const std::string& actionName);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Drain(std::deque<QueuedAction>& queue, bool& draining, bool (*ready)());

    std::recursive_mutex _balanceLock;
    bool firebaseDraining_ = false;
    bool gaDraining_ = false;
};

}  // namespace analytics
