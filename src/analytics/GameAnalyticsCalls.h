#pragma once
// The game-analytics service's calls as the analytics code makes them, with the analytics maps as
// custom fields. They reach the service chosen at start; nothing here waits or queues.

#include <optional>
#include <string>

#include "analytics/AnalyticsEnums.h"
#include "analytics/EventDictionary.h"

namespace analytics::ga {

void NewDesignEvent(const std::string& eventId, const EventDictionary* fields = nullptr);
void NewProgressionEvent(AnalyticsProgressionStatus status, const std::string& progression1,
                         const std::string& progression2, std::optional<int> score, const EventDictionary* fields);
void NewAdEvent(AnalyticsAdAction action, AnalyticsAdType type, const std::string& sdkName,
                const std::string& placement, const EventDictionary* fields = nullptr);
void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType, const std::string& itemId,
                      const std::string& cartType, const EventDictionary* fields);
void NewResourceEvent(AnalyticsResourceFlow flow, const std::string& currency, float amount,
                      const std::string& itemType, const std::string& itemId, const EventDictionary* fields = nullptr);
// The custom fields of a map: text, integers and floating numbers; other values are left out.
services::CustomFields FieldsOf(const EventDictionary& map);

}  // namespace analytics::ga
