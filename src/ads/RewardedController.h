#pragma once
// Runs rewarded ads: keeps one loading or ready after initialisation, retries failed loads with
// the same back-off as interstitials, and reports the reward (completion) or a request that
// cannot be shown (failure) through the relay. A rewarded ad closed before its reward reports
// nothing.

#include <cstdint>

#include "ads/BaseAdController.h"
#include "platform/engine/NonOwning.h"

namespace ads {

class RewardedController : public BaseAdController {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdLoaded = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdLoadFailed = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdDisplayed = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdClicked = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdHidden = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdFailedToDisplay = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdRecivedReward = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdRevenuePaid = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRewardedAdPreShow = nullptr;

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
    // The delayed reload after a failed load.
    static constexpr engine::InvokeName kLoadRewardedAd{"LoadRewardedAd"};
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
