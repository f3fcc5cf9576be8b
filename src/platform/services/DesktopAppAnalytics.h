#pragma once
// The app-analytics service and its platform on the desktop. The dependency check answers
// `dependencyStatus` (a status name, "Available" by default) after `dependencySeconds`; events
// and user properties are logged, and the local collector will take them in batches.

#include "platform/services/AppAnalytics.h"
#include "platform/services/Support.h"

namespace services {

class DesktopAppAnalytics final : public AppAnalytics, private DesktopStandIn {
public:
    DesktopAppAnalytics() : DesktopStandIn(AppAnalytics::SettingKey) {}

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void CreateDefaultApp() override { appCreated_ = true; }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collection_ = enabled; }
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    bool appCreated_ = false;
    bool collection_ = true;
};

}  // namespace services
