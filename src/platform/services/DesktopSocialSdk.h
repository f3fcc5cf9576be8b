#pragma once
// The social SDK on the desktop: starts `startSeconds` after Init (or fails to, with
// `initFails`); it has no screens of its own, so the visibility callback never comes. App
// activations go to the local collector ("social").

#include "platform/services/SocialSdk.h"
#include "platform/services/Support.h"

namespace services {

class DesktopSocialSdk final : public SocialSdk, private DesktopStandIn {
public:
    DesktopSocialSdk() : DesktopStandIn(SocialSdk::SettingKey) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameVisibility) override;
    void ActivateApp() override;

private:
    bool initialized_ = false;
};

}  // namespace services
