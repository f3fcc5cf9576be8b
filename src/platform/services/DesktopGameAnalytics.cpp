/*
 * Turns analytics calls into named lists of fields and submits them to the shared collector. The
 * event methods build their own fields and pass them on with the caller's custom fields to Send,
 * the one place that checks for Initialize and reaches the collector. The mediation listeners go
 * through Send too, so subscribing may come before Initialize, but impressions paid until then are
 * dropped.
 */
#include "platform/services/DesktopGameAnalytics.h"

#include "platform/services/AdMediation.h"

namespace services {

namespace {
constexpr const char* kCollector = "game-analytics";

// Widens to long long so that the integer and enum fields built below are handed over as one type.
long long Number(int v) { return v; }
}  // namespace

void DesktopGameAnalytics::Send(const char* name, CollectedFields fields, const CustomFields* custom) const {
    if (!initialized_) return;  // the service drops what comes before its start
    // Custom fields follow the event's own, and the prefix keeps the two apart: a custom "status"
    // becomes "custom.status" beside the progression event's own "status".
    if (custom)
        for (const auto& field : *custom)
            std::visit([&](const auto& v) { fields.emplace_back("custom." + field.first, CollectedValue(v)); }, field.second);
    DesktopCollector::Shared().Submit(kCollector, name, std::move(fields));
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventId, const CustomFields& fields) {
    Send("design", {{"eventId", eventId}}, &fields);
}

void DesktopGameAnalytics::NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                                               const std::string& progression2, std::optional<int> score,
                                               const CustomFields& fields) {
    // Enums are sent as their numeric values, so renumbering an enumerator changes what the
    // collected events mean.
    CollectedFields values{{"status", Number(static_cast<int>(status))}, {"progression1", progression1},
                           {"progression2", progression2}};
    // Without a score the field is left out, which keeps "no score" distinct from a score of 0.
    if (score) values.emplace_back("score", Number(*score));
    Send("progression", std::move(values), &fields);
}

void DesktopGameAnalytics::NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName,
                                      const std::string& placement, const CustomFields& fields) {
    Send("ad", {{"action", Number(static_cast<int>(action))}, {"type", Number(static_cast<int>(type))},
                {"sdkName", sdkName}, {"placement", placement}},
         &fields);
}

void DesktopGameAnalytics::NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                            const std::string& itemId, const std::string& cartType, const CustomFields& fields) {
    Send("business", {{"currency", currency}, {"amount", Number(amount)}, {"itemType", itemType}, {"itemId", itemId},
                      {"cartType", cartType}},
         &fields);
}

void DesktopGameAnalytics::NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount,
                                            const std::string& itemType, const std::string& itemId,
                                            const CustomFields& fields) {
    Send("resource", {{"flow", Number(static_cast<int>(flow))}, {"currency", currency},
                      {"amount", static_cast<double>(amount)}, {"itemType", itemType}, {"itemId", itemId}},
         &fields);
}

void DesktopGameAnalytics::SubscribeMediationImpressions(AdMediation& mediation) {
    // Subscribes once in the object's life: a second call, even with another mediation object,
    // adds no listeners, so repeating the call does not report an impression twice.
    if (subscribed_) return;
    subscribed_ = true;
    // The listeners capture `this` and are not removed here, so they check the life watch before
    // they touch the object and do nothing once it is gone.
    auto report = [this, alive = Life().Watch()](const std::string&, const AdInfo& info) {
        if (alive.lock())
            Send("impression", {{"adFormat", info.adFormat}, {"network", info.networkName}, {"adUnit", info.adUnitIdentifier},
                                {"placement", info.placement}, {"revenue", info.revenue}});
    };
    mediation.Interstitial.OnAdRevenuePaid.AddListener(report);
    mediation.Rewarded.OnAdRevenuePaid.AddListener(report);
    mediation.Banner.OnAdRevenuePaid.AddListener(report);
}

}  // namespace services
