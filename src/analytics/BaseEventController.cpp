/*
 * Replays analytics actions that were put off while their service was not ready. EventSender
 * pushes closures onto the two queues, and Drain runs them from the front. The Firebase queue is
 * drained through the hook set in Awake as well as by EventSender; in this code the game-analytics
 * queue has no such hook.
 */
#include "analytics/BaseEventController.h"

#include "analytics/EventDictionaryExtensions.h"
#include "analytics/EventSender.h"
#include "platform/engine/Log.h"
#include "remoteconfig/FirebaseInit.h"

namespace analytics {

void BaseEventController::Awake() {
    Singleton::Awake();
    // A duplicate that is not the singleton must not set the hook; OnDestroy makes the same test,
    // so only the current instance clears it.
    if (Instance() != this) return;
    remoteconfig::FirebaseInit::SetSendQueuedEventsHook([] {
        if (auto* controller = Instance()) controller->SendFirebaseQueuedEvents();
    });
}

void BaseEventController::OnDestroy() {
    if (Instance() == this) remoteconfig::FirebaseInit::SetSendQueuedEventsHook({});
    Singleton::OnDestroy();
}

void BaseEventController::Drain(std::deque<QueuedAction>& queue, bool& draining, bool (*ready)()) {
    std::lock_guard<std::recursive_mutex> hold(_balanceLock);
    if (draining) return;
    draining = true;
    // Clears the flag on every way out, even when an action throws; otherwise later drains would
    // return at once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{draining};
    // A queued action finding its service not ready would queue itself again, for ever.
    while (!queue.empty() && ready()) {
        engine::Log::Info(std::to_string(queue.size()) + " Queued events sending...");
        // The action leaves the queue before it runs, because it may push onto the same queue.
        QueuedAction action = std::move(queue.front());
        queue.pop_front();
        action();
    }
}

void BaseEventController::SendFirebaseQueuedEvents() {
    Drain(FirebaseEventQueue, firebaseDraining_, &EventSender::IsAppAnalyticsReady);
}
void BaseEventController::SendGaQueuedEvents() { Drain(GaEventQueue, gaDraining_, &EventSender::IsGameAnalyticsReady); }

void BaseEventController::SendPopupViewEvent(const std::string& popupView) {
    EventSender::GaDesignEvent(popupView);
    EventSender::LogFirebaseEvent(popupView);
}

// Popup "shop" with action "buy" goes to app analytics as event "shop" with parameter action=buy,
// and to game analytics as the single id "shop:buy".
void BaseEventController::SendPopupActionEvent(const std::string& popupName, const std::string& actionName) {
    EventDictionary map;
    map.Add("action", EventValue(actionName));
    engine::Log::Info("Event Dequeue: " + popupName);
    EventSender::LogFirebaseParametricEvent(popupName, EventDictionaryExtensions::GetAsParameter(map));
    EventSender::GaDesignEvent(popupName, actionName);
}

}  // namespace analytics
