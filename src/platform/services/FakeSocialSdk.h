#pragma once
// The social SDK for tests: Init answers with `initSucceeds` as the test says; ShowOwnScreen
// reports the SDK's screens covering or uncovering the game.

#include "platform/services/FakeSdk.h"
#include "platform/services/SocialSdk.h"

namespace services {

class FakeSocialSdk final : public SocialSdk, public FakeSdk {
public:
    using Interface = SocialSdk;

    bool initSucceeds = true;

    void SetInitialized(bool initialized) { initialized_ = initialized; }
    // Calls the visibility callback of the last Init with !covering.
    void ShowOwnScreen(bool covering) {
        Answer([this, covering] {
            if (visibility_) visibility_(!covering);
        });
    }

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameVisibility) override {
        Record("Init");
        visibility_ = std::move(onGameVisibility);
        Answer([this, done = std::move(onInitComplete)] {
            initialized_ = initSucceeds;
            if (done) done();
        });
    }
    void ActivateApp() override { Record("ActivateApp"); }

private:
    bool initialized_ = false;
    std::function<void(bool)> visibility_;
};

}  // namespace services
