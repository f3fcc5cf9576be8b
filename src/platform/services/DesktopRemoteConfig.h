#pragma once
// The remote-configuration service on the desktop: fetches the active documents from the local
// service's fetch endpoint ("/analytics/servicesUrl" + "/remote-config/fetch"), with its throttling
// and fetch information; a failed fetch keeps the values of the last activation. A fetch is
// skipped while the kept values are younger than the cache expiration.

#include <map>
#include <string>

#include "platform/services/RemoteConfig.h"
#include "platform/services/Support.h"

namespace services {

class DesktopRemoteConfig final : public RemoteConfig, private DesktopStandIn {
public:
    DesktopRemoteConfig() : DesktopStandIn(RemoteConfig::SettingKey) {}

    void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void(TaskOutcome)> done) override;
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(TaskOutcome)> done) override;
    void Activate(std::function<void(bool)> done) override;
    FetchInfo Info() const override { return info_; }
    ConfigValue GetValue(const std::string& key) const override { return values_.Get(key); }

private:
    void Failed(FetchFailureReason reason, const std::string& why, const std::function<void(TaskOutcome)>& done);

    FetchInfo info_;
    RemoteValueSets values_;
    bool fetchedOnce_ = false;
};

}  // namespace services
