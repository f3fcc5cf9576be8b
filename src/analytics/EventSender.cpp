/*
 * Gates analytics calls on the readiness of their service. App-analytics calls and the
 * GaDesignEvent pair send at once when ready and then drain their queue; otherwise they store a
 * closure in BaseEventController that repeats the call later. The GADesignEvent overloads, which
 * differ in name only by case, and the other game-analytics calls have no queue and do nothing
 * while the service is not ready. Nearly all game-analytics ids and names pass unchanged, but
 * two-part design events are joined with ":" and resource names are rewritten.
 */
#include "analytics/EventSender.h"

#include "analytics/AppAnalyticsCalls.h"
#include "analytics/BaseEventController.h"
#include "analytics/GAInit.h"
#include "analytics/GameAnalyticsCalls.h"
#include "platform/engine/Log.h"
#include "remoteconfig/FirebaseInit.h"
#include "toolbox/extensions/StringExtensions.h"

namespace analytics {

namespace {
// The queue of the running controller; logs and gives null when the first scene made none.
BaseEventController* Controller(const std::string& what) {
    // Callers must test the result: without a controller the action is dropped, and this error is
    // its only trace.
    BaseEventController* controller = BaseEventController::Instance();
    if (!controller) engine::Log::Error("[EventSender] No BaseEventController to queue " + what + "; it is lost");
    return controller;
}

void DrainFirebase() {
    if (auto* controller = BaseEventController::Instance()) controller->SendFirebaseQueuedEvents();
}

void DrainGa() {
    if (auto* controller = BaseEventController::Instance()) controller->SendGaQueuedEvents();
}
}  // namespace

bool EventSender::IsAppAnalyticsReady() {
    auto* init = remoteconfig::FirebaseInit::Instance();
    return init && init->IsFirebaseInitialized();
}

// The two gates treat a missing initializer in opposite ways: without a FirebaseInit app-analytics
// calls are queued, while without a GAInit game-analytics calls go straight out.
bool EventSender::IsGameAnalyticsReady() {
    auto* init = GAInit::Instance();
    return !init || init->HasInitializeBeenCalled();
}

void EventSender::LogFirebaseEvent(const std::string& eventName) {
    if (IsAppAnalyticsReady()) {
        app::LogEvent(eventName);
        // The new event has already gone out, so it comes ahead of actions still waiting. When
        // this call is itself a replayed action, the running drain makes the nested one return at
        // once.
        DrainFirebase();
        return;
    }
    if (auto* controller = Controller(eventName))
        controller->FirebaseEventQueue.push_back([eventName] {
            engine::Log::Info("Event Dequeue: " + eventName);
            // Replays through the same method, so the gate is tested again. The name is captured
            // by value because the caller's string may be gone by then.
            LogFirebaseEvent(eventName);
        });
}

void EventSender::LogFirebaseParametricEvent(const std::string& eventName, std::vector<Parameter> parameters) {
    if (IsAppAnalyticsReady()) {
        app::LogEvent(eventName, parameters);
        DrainFirebase();
        return;
    }
    // The lambda is mutable so that the parameters can be moved out on replay. That leaves them
    // spent, which suits a queue where each action is popped and run once.
    if (auto* controller = Controller(eventName))
        controller->FirebaseEventQueue.push_back([eventName, parameters = std::move(parameters)]() mutable {
            engine::Log::Info("Event Dequeue: " + eventName);
            LogFirebaseParametricEvent(eventName, std::move(parameters));
        });
}

void EventSender::SetUserProperty(const std::string& key, const std::string& value) {
    // The same closure serves both paths. When queued it calls the service directly without
    // testing the gate, relying on Drain to check readiness before each action. It also logs
    // success only when the property is really set.
    auto set = [key, value] {
        app::SetUserProperty(key, value);
        engine::Log::Info("Set user user property " + key + " successfully: " + value);
    };
    if (IsAppAnalyticsReady()) {
        set();
        DrainFirebase();
        return;
    }
    if (auto* controller = Controller("the user property " + key)) controller->FirebaseEventQueue.push_back(set);
}

// Goes through the parametric call, so a revenue event that comes too early is queued with its
// values as they were. The amount is reported as given, with the currency fixed to USD; no
// conversion takes place.
void EventSender::FirebaseApplovinRevenueEvent(double revenue, const std::string& networkName,
                                               const std::string& adUnitIdentifier, const std::string& placement,
                                               const std::string& adFormat, const std::string& tag) {
    LogFirebaseParametricEvent("ad_impression",
                               {TextParameter("ad_platform", "AppLovin"), TextParameter("ad_source", networkName),
                                TextParameter("ad_placement", placement),
                                TextParameter("ad_unit_name", adUnitIdentifier), TextParameter("ad_format", adFormat),
                                TextParameter("ad_tag", tag), DoubleParameter("value", revenue),
                                TextParameter("currency", "USD")});
}

// Queued design events have no hook of their own, so those waiting are sent by the first call of
// this kind made once the gate is open.
void EventSender::GaDesignEvent(const std::string& eventArg1) {
    if (IsGameAnalyticsReady()) {
        ga::NewDesignEvent(eventArg1);
        DrainGa();
        return;
    }
    if (auto* controller = Controller(eventArg1))
        controller->GaEventQueue.push_back([eventArg1] {
            engine::Log::Info("Event Dequeue: " + eventArg1);
            GaDesignEvent(eventArg1);
        });
}

// Parts "shop" and "buy" become the id "shop:buy". The closure keeps the parts separate and joins
// them again on replay, so the id is the same either way.
void EventSender::GaDesignEvent(const std::string& eventArg1, const std::string& eventArg2) {
    if (IsGameAnalyticsReady()) {
        ga::NewDesignEvent(eventArg1 + ":" + eventArg2);
        DrainGa();
        return;
    }
    if (auto* controller = Controller(eventArg1 + ":" + eventArg2))
        controller->GaEventQueue.push_back([eventArg1, eventArg2] {
            engine::Log::Info("Event Dequeue: " + eventArg1 + ":" + eventArg2);
            GaDesignEvent(eventArg1, eventArg2);
        });
}

// An absent argument is sent as an empty id, not skipped.
void EventSender::GADesignEvent(const std::optional<std::string>& eventArg1) {
    if (IsGameAnalyticsReady()) ga::NewDesignEvent(eventArg1.value_or(std::string()));
}

void EventSender::GADesignEvent(const std::string& eventArg1, const std::string& eventArg2) {
    if (IsGameAnalyticsReady()) ga::NewDesignEvent(eventArg1 + ":" + eventArg2);
}

void EventSender::GADesignEvent(const std::string& eventArg1, const std::string& eventArg2,
                                const EventDictionary& fields) {
    // The map is passed by address and belongs to the caller. That works without a copy because
    // this call is never queued.
    if (IsGameAnalyticsReady()) ga::NewDesignEvent(eventArg1 + ":" + eventArg2, &fields);
}

// A start carries no score, and neither does a fail; only the complete event fills that field.
void EventSender::GAParametricLevelStartEvent(const std::string& progression1, const EventDictionary& parameters) {
    if (IsGameAnalyticsReady())
        ga::NewProgressionEvent(AnalyticsProgressionStatus::Start, progression1, "Level_Progress", std::nullopt,
                                &parameters);
}

void EventSender::GAParametricLevelCompleteEvent(const std::string& progression1, int completeTime,
                                                 const EventDictionary& parameters) {
    // The completion time travels in the score field of the progression event.
    if (IsGameAnalyticsReady())
        ga::NewProgressionEvent(AnalyticsProgressionStatus::Complete, progression1, "Level_Progress", completeTime,
                                &parameters);
}

void EventSender::GAParametricLevelFailEvent(const std::string& progression1, const EventDictionary& parameters) {
    if (IsGameAnalyticsReady())
        ga::NewProgressionEvent(AnalyticsProgressionStatus::Fail, progression1, "Level_Progress", std::nullopt,
                                &parameters);
}

void EventSender::GAAdEvent(AnalyticsAdAction gaAdAction, AnalyticsAdType gaAdType, const std::string& adNetworkName,
                            const std::string& adMedium) {
    if (IsGameAnalyticsReady()) ga::NewAdEvent(gaAdAction, gaAdType, adNetworkName, adMedium);
}

void EventSender::GABusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                  const std::string& sku, const std::string& redirectFrom,
                                  const EventDictionary& parameters) {
    // The sku is passed as the item id and redirectFrom as the cart type.
    if (IsGameAnalyticsReady()) ga::NewBusinessEvent(currency, amount, itemType, sku, redirectFrom, &parameters);
}

std::string EventSender::RewriteResourceName(const std::string& name) {
    std::string out;
    size_t start = 0;
    bool first = true;
    // The test is <= so that an empty name or a trailing "_" still ends cleanly. For "gem_" the
    // first piece is "gem", then start is 4, equal to the size, which gives one empty piece that
    // adds nothing.
    while (start <= name.size()) {
        size_t end = name.find('_', start);
        if (end == std::string::npos) end = name.size();
        std::string_view piece(name.data() + start, end - start);
        // The first piece is copied as it is, even when empty: "_gold" has an empty first piece,
        // so "gold" counts as a later one and gives "Gold".
        if (first) out += piece;
        else if (!piece.empty()) out += Norra::Toolbox::Extensions::StringExtensions::FirstCharToUpper(piece, "en-US");
        first = false;
        start = end + 1;
    }
    return out;
}

// Uses the same gate as IsGameAnalyticsReady, written out here. The currency and item type are
// rewritten, so "gold_coin" is sent as "goldCoin", but the item name goes out unchanged. The
// amount becomes a float, which holds whole numbers exactly up to 16,777,216.
void EventSender::GAResourceEvent(AnalyticsResourceFlow flowType, const std::string& resourceCurrency,
                                  const std::string& itemType, const std::string& itemName, int amount) {
    auto* init = GAInit::Instance();
    if (init && !init->HasInitializeBeenCalled()) return;
    ga::NewResourceEvent(flowType, RewriteResourceName(resourceCurrency), static_cast<float>(amount),
                         RewriteResourceName(itemType), itemName);
}

}  // namespace analytics
