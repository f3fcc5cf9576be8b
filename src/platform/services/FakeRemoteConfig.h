#pragma once
// The remote-configuration service for tests: a fetch ends with `fetchOutcome` and `fetchInfo`
// and brings `remoteValues`, which Activate makes active; answers come as the test says.

#include <map>
#include <string>

#include "platform/services/FakeSdk.h"
#include "platform/services/RemoteConfig.h"

namespace services {

class FakeRemoteConfig final : public RemoteConfig, public FakeSdk {
public:
    using Interface = RemoteConfig;

    // What the next fetch ends with.
    TaskOutcome fetchOutcome = TaskOutcome::Completed;
    FetchInfo fetchInfo{LastFetchStatus::Success, FetchFailureReason::Invalid, {}, {}};
    std::map<std::string, std::string> remoteValues;

    // Makes values active at once (a value kept from an earlier run).
    void SetActiveValue(const std::string& key, const std::string& value) { values_.active[key] = value; }

    void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void(TaskOutcome)> done) override {
        Record("SetDefaults " + std::to_string(defaults.size()));
        values_.defaults = defaults;
        Answer([done = std::move(done)] { done(TaskOutcome::Completed); });
    }
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(TaskOutcome)> done) override {
        Record("Fetch " + std::to_string(cacheExpiration.count()));
        info_.lastFetchStatus = LastFetchStatus::Pending;
        Answer([this, done = std::move(done)] {
            info_ = fetchInfo;
            if (fetchInfo.lastFetchStatus == LastFetchStatus::Success) values_.fetched = remoteValues;
            done(fetchOutcome);
        });
    }
    void Activate(std::function<void(bool)> done) override {
        Record("Activate");
        Answer([this, done = std::move(done)] { done(values_.Activate()); });
    }
    FetchInfo Info() const override { return info_; }
    ConfigValue GetValue(const std::string& key) const override { return values_.Get(key); }

private:
    FetchInfo info_;
    RemoteValueSets values_;
};

}  // namespace services
