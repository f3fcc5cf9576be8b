/*
 * Simulates the SDK's delayed start and passes app activations to the local collector once that
 * start has succeeded.
 */
#include "platform/services/DesktopSocialSdk.h"

#include "platform/engine/Log.h"
#include "platform/services/DesktopCollector.h"

namespace services {

void DesktopSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    const bool fails = Setting("initFails", false);
    Later(
        [this, fails, done = std::move(onInitComplete)] {
            // The completion callback runs even when the start fails, so callers must ask
            // IsInitialized() for the result.
            initialized_ = !fails;
            if (done) done();
        },
        Setting("startSeconds", 0.2));
}

void DesktopSocialSdk::ActivateApp() {
    if (!initialized_) {
        engine::Log::Warning("[DesktopSocialSdk] ActivateApp before the SDK has started");
        return;
    }
    DesktopCollector::Shared().Submit("social", "activate_app", {});
}

}  // namespace services
