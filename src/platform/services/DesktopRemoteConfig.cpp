#include "platform/services/DesktopRemoteConfig.h"

#include "platform/engine/Log.h"

namespace services {

void DesktopRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void(TaskOutcome)> done) {
    values_.defaults = defaults;
    Later([done = std::move(done)] { done(TaskOutcome::Completed); });
}

void DesktopRemoteConfig::Fetch(std::chrono::seconds, std::function<void(TaskOutcome)> done) {
    info_.lastFetchStatus = LastFetchStatus::Pending;
    Later(
        [this, done = std::move(done)] {
            engine::Log::Warning("[DesktopRemoteConfig] No fetch endpoint is reached yet: the fetch failed");
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            done(TaskOutcome::Faulted);
        },
        Setting("fetchSeconds", 0.3));
}

void DesktopRemoteConfig::Activate(std::function<void(bool)> done) {
    Later([this, done = std::move(done)] { done(values_.Activate()); });
}

}  // namespace services
