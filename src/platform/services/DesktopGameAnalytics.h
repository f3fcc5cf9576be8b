#pragma once
// The game-analytics service on the desktop: events go to the local collector ("game-analytics")
// in batches from a worker thread (DesktopCollector), each with its kind and fields; what comes
// before Initialize is dropped, as the service does. After SubscribeMediationImpressions each
// impression report of the mediation SDK becomes an "impression" event.

#include "platform/services/DesktopCollector.h"
#include "platform/services/GameAnalytics.h"
#include "platform/services/Support.h"

namespace services {

class DesktopGameAnalytics final : public GameAnalytics, private DesktopStandIn {
public:
    DesktopGameAnalytics() : DesktopStandIn(GameAnalytics::SettingKey) {}

    void Initialize() override { initialized_ = true; }
    void NewDesignEvent(const std::string& eventId, const CustomFields& fields) override;
    void NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                             const std::string& progression2, std::optional<int> score, const CustomFields& fields) override;
    void NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName,
                    const std::string& placement, const CustomFields& fields) override;
    void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType, const std::string& itemId,
                          const std::string& cartType, const CustomFields& fields) override;
    void NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId, const CustomFields& fields) override;
    void SubscribeMediationImpressions(AdMediation& mediation) override;

private:
    // `name` is the event's kind ("design", "progression", ...); `fields` its values, then the
    // custom fields under "custom.<name>".
    void Send(const char* name, CollectedFields fields, const CustomFields* custom = nullptr) const;

    bool initialized_ = false;
    bool subscribed_ = false;
};

}  // namespace services
