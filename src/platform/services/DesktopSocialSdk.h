#pragma once
// The social SDK on the desktop: starts `startSeconds` after Init; it has no screens of its own,
// so the visibility callback never comes.

#include "platform/engine/Log.h"
#include "platform/services/SocialSdk.h"
#include "platform/services/Support.h"

namespace services {

class DesktopSocialSdk final : public SocialSdk, private DesktopStandIn {
public:
    DesktopSocialSdk() : DesktopStandIn(SocialSdk::SettingKey) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameVisibility) override {
        Later(
            [this, done = std::move(onInitComplete)] {
                initialized_ = true;
                if (done) done();
            },
            Setting("startSeconds", 0.2));
    }
    void ActivateApp() override {
        if (initialized_) engine::Log::Info("[DesktopSocialSdk] App activated");
        else engine::Log::Warning("[DesktopSocialSdk] ActivateApp before the SDK has started");
    }

private:
    bool initialized_ = false;
};

}  // namespace services
