#pragma once
// An app-analytics event parameter (the service's own): a name with a text, 64-bit integer or
// double value.

#include <cstdint>
#include <string>

#include "platform/services/AppAnalytics.h"

namespace analytics {

using Parameter = services::AnalyticsParameter;

inline Parameter TextParameter(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
inline Parameter LongParameter(std::string name, std::int64_t value) { return {std::move(name), static_cast<long long>(value)}; }
inline Parameter DoubleParameter(std::string name, double value) { return {std::move(name), value}; }

}  // namespace analytics
