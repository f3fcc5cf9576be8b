#include "platform/services/DesktopGameAnalytics.h"

#include "platform/engine/Log.h"
#include "platform/services/AdMediation.h"

namespace services {

void DesktopGameAnalytics::Send(const std::string& text) const {
    if (!initialized_) return;  // the service drops what comes before its start
    engine::Log::Info("[DesktopGameAnalytics] " + text);
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventId, const CustomFields&) { Send("design " + eventId); }

void DesktopGameAnalytics::NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                                               const std::string& progression2, std::optional<int> score, const CustomFields&) {
    Send("progression " + std::to_string(static_cast<int>(status)) + " " + progression1 + ":" + progression2 +
         (score ? " " + std::to_string(*score) : std::string()));
}

void DesktopGameAnalytics::NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName,
                                      const std::string& placement) {
    Send("ad " + std::to_string(static_cast<int>(action)) + " " + std::to_string(static_cast<int>(type)) + " " + sdkName + " " + placement);
}

void DesktopGameAnalytics::NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                            const std::string& itemId, const std::string& cartType, const CustomFields&) {
    Send("business " + currency + " " + std::to_string(amount) + " " + itemType + ":" + itemId + " " + cartType);
}

void DesktopGameAnalytics::NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount,
                                            const std::string& itemType, const std::string& itemId) {
    Send("resource " + std::to_string(static_cast<int>(flow)) + " " + currency + " " + std::to_string(amount) + " " + itemType + ":" + itemId);
}

void DesktopGameAnalytics::SubscribeMediationImpressions(AdMediation& mediation) {
    if (subscribed_) return;
    subscribed_ = true;
    auto report = [this, alive = Life().Watch()](const std::string&, const AdInfo& info) {
        if (alive.lock()) Send("impression " + info.adFormat + " " + info.networkName + " " + std::to_string(info.revenue));
    };
    mediation.Interstitial.OnAdRevenuePaid.AddListener(report);
    mediation.Rewarded.OnAdRevenuePaid.AddListener(report);
    mediation.Banner.OnAdRevenuePaid.AddListener(report);
}

}  // namespace services
