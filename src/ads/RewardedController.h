#pragma once
// Runs rewarded ads: keeps one loading or ready after initialisation, retries failed loads with
// the same back-off as interstitials, and reports the reward (completion) or a request that
// cannot be shown (failure) through the relay. A rewarded ad closed before its reward reports
// nothing.

#include <cstdint>

#include "ads/BaseAdController.h"

namespace ads {

class RewardedController : public BaseAdController {
public:
    Norra::Toolbox::GameEvent* onRewardedAdLoaded = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdLoadFailed = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdDisplayed = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdClicked = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdHidden = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdFailedToDisplay = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdRecivedReward = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdRevenuePaid = nullptr;
    Norra::Toolbox::GameEvent* onRewardedAdPreShow = nullptr;

    // Registers the SDK callbacks and starts the first load; later calls do nothing.
    void InitializeRewardedAds();
    void LoadRewardedAd();
    bool IsRewardedReady() const;
    // With nothing ready the failure is raised at once and the SDK is not asked.
    void ShowRewardedAd(const std::string& rewardedTag);
    void AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) override;

    std::int32_t RetryAttempt() const { return _retryAttempt; }
    bool IsInitialized() const { return initialized_; }

private:
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo, const AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const Reward& reward, const AdInfo& adInfo);

    std::int32_t _retryAttempt = 0;
    bool initialized_ = false;
};

}  // namespace ads
