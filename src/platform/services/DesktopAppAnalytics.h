#pragma once
// The app-analytics service and its platform on the desktop. The dependency check answers
// `dependencyStatus` (a status name, "Available" by default) after `dependencySeconds`, or never
// when `dependencyNeverAnswers` is set; events and user properties go to the local collector
// ("app-analytics") in batches, from a worker thread (DesktopCollector). While collection is off
// they are kept back, as the real service does, and go out when it is switched on.

#include <deque>

#include "platform/services/AppAnalytics.h"
#include "platform/services/DesktopCollector.h"
#include "platform/services/Support.h"

namespace services {

class DesktopAppAnalytics final : public AppAnalytics, private DesktopStandIn {
public:
    DesktopAppAnalytics() : DesktopStandIn(AppAnalytics::SettingKey) {}

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void CreateDefaultApp() override { appCreated_ = true; }
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    void Hand(std::string name, CollectedFields fields);

    bool appCreated_ = false;
    bool collection_ = true;
    std::deque<std::pair<std::string, CollectedFields>> keptBack_;
};

}  // namespace services
