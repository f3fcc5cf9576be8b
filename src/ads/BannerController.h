#pragma once
// Runs the banner: created at the bottom centre for its ad unit when initialised (the SDK loads
// and refreshes it by itself), hidden until shown.

#include "ads/BaseAdController.h"
#include "platform/engine/NonOwning.h"

namespace ads {

class BannerController : public BaseAdController {
public:
    bool useAdaptiveBanner = false;
    NonOwning<Norra::Toolbox::GameEvent*> onBannerAdLoaded = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onBannerAdLoadFailed = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onBannerAdClicked = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onBannerAdRevenuePaid = nullptr;

    // Creates the banner and registers the SDK callbacks; later calls do nothing.
    void InitializeBannerAds();
    // Before InitializeBannerAds: remembered, and the banner is shown as soon as it is created.
    void ShowBanner();
    void HideBanner();
    void AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) override;

    bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
    bool showWhenCreated_ = false;
};

}  // namespace ads
