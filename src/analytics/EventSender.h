#pragma once
// The one entry through which the game's code sends analytics. App-analytics calls, and the
// queued design events of the game-analytics service, wait in BaseEventController's queues until
// their service is ready; the other game-analytics calls are dropped while it is not.
// Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsEnums.h"
#include "analytics/AppParameter.h"
#include "analytics/EventDictionary.h"

namespace analytics {

class EventSender {
public:
    EventSender() = delete;

    // App-analytics ready: a FirebaseInit exists and its platform has started.
    static bool IsAppAnalyticsReady();
    // Game-analytics ready: no GAInit exists, or its Init has been called.
    static bool IsGameAnalyticsReady();

    static void LogFirebaseEvent(const std::string& eventName);
    static void LogFirebaseParametricEvent(const std::string& eventName, std::vector<Parameter> parameters);
    static void SetUserProperty(const std::string& key, const std::string& value);
    static void FirebaseApplovinRevenueEvent(double revenue, const std::string& networkName,
                                             const std::string& adUnitIdentifier, const std::string& placement,
                                             const std::string& adFormat, const std::string& tag);

    static void GaDesignEvent(const std::string& eventArg1);
    static void GaDesignEvent(const std::string& eventArg1, const std::string& eventArg2);
    static void GADesignEvent(const std::optional<std::string>& eventArg1);
    static void GADesignEvent(const std::string& eventArg1, const std::string& eventArg2);
    static void GADesignEvent(const std::string& eventArg1, const std::string& eventArg2, const EventDictionary& fields);
    static void GAParametricLevelStartEvent(const std::string& progression1, const EventDictionary& parameters);
    static void GAParametricLevelCompleteEvent(const std::string& progression1, int completeTime,
                                               const EventDictionary& parameters);
    static void GAParametricLevelFailEvent(const std::string& progression1, const EventDictionary& parameters);
    static void GAAdEvent(AnalyticsAdAction gaAdAction, AnalyticsAdType gaAdType, const std::string& adNetworkName,
                          const std::string& adMedium);
    static void GABusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                const std::string& sku, const std::string& redirectFrom, const EventDictionary& parameters);
    static void GAResourceEvent(AnalyticsResourceFlow flowType, const std::string& resourceCurrency,
                                const std::string& itemType, const std::string& itemName, int amount);

    // gold_coin_pack → goldCoinPack: pieces after the first start upper-case, the rest lower-case.
    // Empty pieces (two "_" in a row, a trailing "_") are left out.
    static std::string RewriteResourceName(const std::string& name);
};

}  // namespace analytics
