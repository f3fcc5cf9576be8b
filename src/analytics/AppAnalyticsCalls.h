#pragma once
// The app-analytics service's calls as the analytics code makes them. They reach the service
// chosen at start; nothing here waits or queues.

#include <string>
#include <vector>

#include "analytics/AppParameter.h"

namespace analytics::app {

void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
void SetUserProperty(const std::string& key, const std::string& value);

}  // namespace analytics::app
