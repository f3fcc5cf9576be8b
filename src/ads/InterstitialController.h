#pragma once
// Runs interstitials: keeps one loading or ready after initialisation, retries failed loads
// after 2, 4, 8, 16, 32 and then 64 s (game time), shows one when asked and reports the end of
// each show (or a request with nothing ready) through the relay.

#include <cstdint>

#include "ads/BaseAdController.h"
#include "platform/engine/NonOwning.h"

namespace ads {

class InterstitialController : public BaseAdController {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdLoaded = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdLoadFailed = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdDisplayed = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdClicked = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdHidden = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdFailedToDisplay = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdRevenuePaid = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onInterstitialAdPreShow = nullptr;

    // Registers the SDK callbacks and starts the first load; later calls do nothing.
    void InitializeInterstitialAds();
    bool IsInterstitialReady() const;
    // With nothing ready the completion is raised at once and the SDK is not asked.
    void ShowInterstitial(const std::string& interstitialTag);
    void AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) override;

    std::int32_t RetryAttempt() const { return _retryAttempt; }
    bool IsInitialized() const { return initialized_; }

    // The waterfall lines of a loaded ad (the last network's description only) or of a failed
    // load (one line per network).
    static void LogWaterfallLoaded(const WaterfallInfo& waterfall);
    static void LogWaterfallFailed(const WaterfallInfo& waterfall);

private:
    // The delayed reload after a failed load.
    static constexpr engine::InvokeName kLoadInterstitial{"LoadInterstitial"};
    void LoadInterstitial();
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo,
                                              const AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);

    std::int32_t _retryAttempt = 0;
    bool initialized_ = false;
};

}  // namespace ads
