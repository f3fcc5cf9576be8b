/*
 * Overriding calls first add a line of text to the FakeSdk record, and most then change the state
 * that the const getters return, so a test can check both the calls made and what they left
 * behind. State changes inside the call itself; only the dependency check goes through Answer and
 * arrives later. ClearCalls empties the text record but leaves the events, properties and flags as
 * they are.
 */
#pragma once
// The app-analytics service for tests: records every call, keeps the events and user
// properties, and answers the dependency check with `dependencyStatus` as the test says.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AppAnalytics.h"
#include "platform/services/FakeSdk.h"

namespace services {

class FakeAppAnalytics final : public AppAnalytics, public FakeSdk {
public:
    using Interface = AppAnalytics;

    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    DependencyStatus dependencyStatus = DependencyStatus::Available;

    const std::vector<Event>& Events() const { return events_; }
    const std::map<std::string, std::string>& UserProperties() const { return userProperties_; }
    std::optional<bool> CollectionEnabled() const { return collection_; }
    bool DefaultAppCreated() const { return appCreated_; }

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        Record("CheckAndFixDependencies");
        // The status is read when the answer runs, so a test holding answers can still change it
        // before releasing them.
        Answer([this, done = std::move(done)] { done(dependencyStatus); });
    }
    void CreateDefaultApp() override {
        Record("CreateDefaultApp");
        appCreated_ = true;
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        Record(std::string("SetAnalyticsCollectionEnabled ") + (enabled ? "true" : "false"));
        collection_ = enabled;
    }
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        // Parameters stay out of the text, so they can only be checked through Events().
        Record("LogEvent " + name);
        events_.push_back({name, parameters});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        Record("SetUserProperty " + name + " " + value);
        userProperties_[name] = value;
    }

private:
    std::vector<Event> events_;
    std::map<std::string, std::string> userProperties_;
    // Empty until the first call, which keeps "never set" apart from "set to false".
    std::optional<bool> collection_;
    bool appCreated_ = false;
};

}  // namespace services
