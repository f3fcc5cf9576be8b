// Until the ad records are in: ad and CPM analytics objects cannot be read or sent.
#include <stdexcept>

#include "analytics/AnalyticsObjects.h"

namespace analytics {
void ReadAnalyticsFile(const std::string&, std::string_view, ZubAdsEvent&) { throw std::runtime_error("no ad records yet"); }
void ReadAnalyticsFile(const std::string&, std::string_view, ZubParametricAdsEvent&) { throw std::runtime_error("no ad records yet"); }
void ReadAnalyticsFile(const std::string&, std::string_view, ZubCpmEvent&) { throw std::runtime_error("no ad records yet"); }
void ParametricAdsAnalyticsObject::SendEvent() {}
void CpmAnalyticsObject::SendEvent() {}
}  // namespace analytics
