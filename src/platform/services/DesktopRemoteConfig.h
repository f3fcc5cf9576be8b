#pragma once
// The remote-configuration service on the desktop. Until it fetches from the local service's
// fetch endpoint, a fetch ends after `fetchSeconds` as a failure with reason Error, so callers
// keep the values of the last activation, and says so in the log.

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
    FetchInfo info_;
    RemoteValueSets values_;
};

}  // namespace services
