// Temporary: the service calls until the service interfaces are in.
#include "analytics/AppAnalyticsCalls.h"
#include "analytics/GAInit.h"
#include "analytics/GameAnalyticsCalls.h"
#include "analytics/AnalyticsObjects.h"

namespace analytics {
namespace app {
// The event calls here have empty bodies and unnamed parameters: callers compile and link against
// them, and whatever they pass is dropped without being read.
void LogEvent(const std::string&) {}
void LogEvent(const std::string&, const std::vector<Parameter>&) {}
void SetUserProperty(const std::string&, const std::string&) {}
}  // namespace app
namespace ga {
void NewDesignEvent(const std::string&, const EventDictionary*) {}
void NewProgressionEvent(AnalyticsProgressionStatus, const std::string&, const std::string&, std::optional<int>,
                         const EventDictionary*) {}
void NewAdEvent(AnalyticsAdAction, AnalyticsAdType, const std::string&, const std::string&, const EventDictionary*) {}
void NewBusinessEvent(const std::string&, int, const std::string&, const std::string&, const std::string&,
                      const EventDictionary*) {}
void NewResourceEvent(AnalyticsResourceFlow, const std::string&, float, const std::string&, const std::string&,
                      const EventDictionary*) {}
}  // namespace ga
// The flag goes up before the event is raised, so a listener that reads hasInitializeBeenCalled
// already sees true. With no event assigned only the flag changes; a second call raises the event
// again.
void GAInit::Init() {
    hasInitializeBeenCalled = true;
    if (onGameAnalyticsInitialized) onGameAnalyticsInitialized->Invoke();
}
// The readers for ads records throw rather than return, since a plain return would leave the
// caller holding a record nobody filled in.
void ReadAnalyticsFile(const std::string&, std::string_view, ZubAdsEvent&) { throw std::runtime_error("ads"); }
void ReadAnalyticsFile(const std::string&, std::string_view, ZubParametricAdsEvent&) { throw std::runtime_error("ads"); }
void ReadAnalyticsFile(const std::string&, std::string_view, ZubCpmEvent&) { throw std::runtime_error("ads"); }
void ParametricAdsAnalyticsObject::SendEvent() {}
void CpmAnalyticsObject::SendEvent() {}
}  // namespace analytics
