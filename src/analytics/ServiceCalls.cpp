/*
 * Forwards the analytics free functions to the two service objects held by the service registry. A
 * call in the app namespace passes its arguments straight on; a call in the ga namespace first
 * turns its optional dictionary into the service's custom fields. Nothing is stored between calls.
 */
#include "analytics/AppAnalyticsCalls.h"
#include "analytics/GameAnalyticsCalls.h"
#include "platform/services/Services.h"

namespace analytics {

namespace {
// Looked up again at each call rather than kept in a static, so this code holds no reference of
// its own to a service.
services::GameAnalytics& Ga() { return services::Services::Get<services::GameAnalytics>(); }
services::AppAnalytics& App() { return services::Services::Get<services::AppAnalytics>(); }
// A null map means the event has no extra fields and becomes an empty set, so the ga functions
// below can pass their pointer on unchecked.
services::CustomFields Fields(const EventDictionary* map) { return map ? ga::FieldsOf(*map) : services::CustomFields{}; }
}  // namespace

namespace app {
void LogEvent(const std::string& name) { App().LogEvent(name); }
void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) { App().LogEvent(name, parameters); }
void SetUserProperty(const std::string& key, const std::string& value) { App().SetUserProperty(key, value); }
}  // namespace app

namespace ga {
// Widens each value to one of three types: text stays text, both integer widths become long long,
// and float becomes double. An int32 of 7 arrives as 7LL and a float of 0.5 as the double 0.5.
services::CustomFields FieldsOf(const EventDictionary& map) {
    services::CustomFields out;
    for (const auto& [key, value] : map) {
        // get_if yields null unless the variant holds exactly that type, so at most one branch
        // runs per entry. A value of a type not listed adds no field. The casts are explicit
        // because std::int64_t may be long, a different type from long long.
        if (const auto* s = std::get_if<std::string>(&value)) out.emplace(key, *s);
        else if (const auto* i = std::get_if<std::int32_t>(&value)) out.emplace(key, static_cast<long long>(*i));
        else if (const auto* l = std::get_if<std::int64_t>(&value)) out.emplace(key, static_cast<long long>(*l));
        else if (const auto* d = std::get_if<double>(&value)) out.emplace(key, *d);
        else if (const auto* f = std::get_if<float>(&value)) out.emplace(key, static_cast<double>(*f));
    }
    return out;
}

void NewDesignEvent(const std::string& eventId, const EventDictionary* fields) { Ga().NewDesignEvent(eventId, Fields(fields)); }

void NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                         const std::string& progression2, std::optional<int> score, const EventDictionary* fields) {
    // The score stays optional all the way through, which keeps "no score" distinct from a score
    // of 0.
    Ga().NewProgressionEvent(status, progression1, progression2, score, Fields(fields));
}

void NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName, const std::string& placement,
                const EventDictionary* fields) {
    Ga().NewAdEvent(action, type, sdkName, placement, Fields(fields));
}

void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType, const std::string& itemId,
                      const std::string& cartType, const EventDictionary* fields) {
    Ga().NewBusinessEvent(currency, amount, itemType, itemId, cartType, Fields(fields));
}

void NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                      const std::string& itemId, const EventDictionary* fields) {
    Ga().NewResourceEvent(flow, currency, amount, itemType, itemId, Fields(fields));
}
}  // namespace ga

}  // namespace analytics
