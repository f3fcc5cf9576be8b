#include "platform/services/DesktopAppAnalytics.h"

#include "platform/engine/Log.h"

namespace services {

void DesktopAppAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    auto status = DependencyStatusFromName(Setting<std::string>("dependencyStatus", "Available"));
    Later([status, done = std::move(done)] { done(status); }, Setting("dependencySeconds", 0.2));
}

void DesktopAppAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!collection_) return;
    engine::Log::Info("[DesktopAppAnalytics] " + name + " (" + std::to_string(parameters.size()) + " parameters)");
}

void DesktopAppAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!collection_) return;
    engine::Log::Info("[DesktopAppAnalytics] user property " + name + " = " + value);
}

}  // namespace services
