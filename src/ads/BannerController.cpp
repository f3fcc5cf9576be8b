/*
 * Creates the banner once and turns the SDK's callbacks into log lines, updates of
 * advertisementInfo and game events. Two flags drive it: initialized_ guards creation, and
 * showWhenCreated_ carries a show request made before creation over to the end of
 * InitializeBannerAds.
 */
#include "ads/BannerController.h"

#include "platform/engine/Log.h"

namespace ads {

using engine::Log;

void BannerController::InitializeBannerAds() {
    if (initialized_) return;
    // Set before any SDK call, so a repeated initialisation cannot create a second banner or
    // register the callbacks twice.
    initialized_ = true;
    Log::Info("[ApplovinMAX] InitializeBannerAds");
    Sdk().CreateBanner(adID, services::BannerPosition::BottomCenter);
    Sdk().SetBannerExtraParameter(adID, "adaptive_banner", useAdaptiveBanner ? "True" : "False");
    auto& sdk = Sdk().Banner;
    Register(sdk.OnAdLoaded, [this](const std::string&, const AdInfo& info) {
        Log::Info("[ApplovinMAX] OnBannerAdLoadedEvent");
        // The record is updated before the event is raised, so listeners read the details of the
        // ad just loaded. The failure handler keeps the same order.
        if (advertisementInfo) advertisementInfo->SetAdInfo(info);
        Raise(onBannerAdLoaded);
    });
    Register(sdk.OnAdLoadFailed, [this](const std::string&, const ErrorInfo& error) {
        Log::Info("[ApplovinMAX] OnBannerAdLoadFailedEvent");
        if (advertisementInfo) advertisementInfo->SetErrorInfo(error);
        Raise(onBannerAdLoadFailed);
    });
    Register(sdk.OnAdClicked, [this](const std::string&, const AdInfo&) {
        Log::Info("[ApplovinMAX] OnBannerAdClickedEvent");
        Raise(onBannerAdClicked);
    });
    Register(sdk.OnAdExpanded, [](const std::string&, const AdInfo&) { Log::Info("[ApplovinMAX] OnBannerAdExpandedEvent"); });
    Register(sdk.OnAdCollapsed,
             [](const std::string&, const AdInfo&) { Log::Info("[ApplovinMAX] OnBannerAdCollapsedEvent"); });
    Register(sdk.OnAdRevenuePaid, [this](const std::string& id, const AdInfo& info) { AdRevenuePaidEvent(id, info); });
    // The remembered request is served last, when the banner exists and its callbacks are
    // registered, and is cleared so that it is used once.
    if (showWhenCreated_) {
        showWhenCreated_ = false;
        Sdk().ShowBanner(adID);
    }
}

void BannerController::ShowBanner() {
    Log::Info("[ApplovinMAX] ShowBanner");
    showWhenCreated_ = !initialized_;  // asked before the formats came up: shown once they do
    if (!initialized_) return;
    Sdk().ShowBanner(adID);
}

void BannerController::HideBanner() {
    // Cancels a waiting request: show then hide before initialisation leaves the banner hidden
    // once it is created.
    showWhenCreated_ = false;
    Log::Info("[ApplovinMAX] HideBanner");
    Sdk().HideBanner(adID);
}

void BannerController::AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
    // The base stores the ad info first, so listeners of the revenue event find the paid ad in
    // advertisementInfo.
    BaseAdController::AdRevenuePaidEvent(adUnitId, adInfo);
    Raise(onBannerAdRevenuePaid);
}

}  // namespace ads
