/*
 * Drives the cycle of rewarded ads on the MAX SDK: initialisation registers the callbacks and
 * requests the first ad, and from then on the callbacks keep the cycle going. A hidden ad, or one
 * that failed to display, is replaced by a new load at once, while a failed load schedules a
 * delayed one. Completion and failure go to the relay adEventHandler, and the GameEvent fields
 * mirror the single stages. Where a handler updates the shared advertisementInfo record, it does
 * so before raising its GameEvent, so listeners read current data.
 */
#include "ads/RewardedController.h"

#include "platform/engine/Log.h"

namespace ads {

using engine::Log;

void RewardedController::InitializeRewardedAds() {
    if (initialized_) return;
    // Set before the registrations, so a second call cannot register the handlers twice and have
    // every SDK event handled double.
    initialized_ = true;
    Log::Info("[ApplovinMAX] InitializeRewardedAds");
    auto& sdk = Sdk().Rewarded;
    Register(sdk.OnAdLoaded, [this](const std::string& id, const AdInfo& info) { OnRewardedAdLoadedEvent(id, info); });
    Register(sdk.OnAdLoadFailed,
             [this](const std::string& id, const ErrorInfo& error) { OnRewardedAdLoadFailedEvent(id, error); });
    Register(sdk.OnAdDisplayed, [this](const std::string& id, const AdInfo& info) { OnRewardedAdDisplayedEvent(id, info); });
    Register(sdk.OnAdClicked, [this](const std::string& id, const AdInfo& info) { OnRewardedAdClickedEvent(id, info); });
    Register(sdk.OnAdHidden, [this](const std::string& id, const AdInfo& info) { OnRewardedAdHiddenEvent(id, info); });
    Register(sdk.OnAdDisplayFailed, [this](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
        OnRewardedAdFailedToDisplayEvent(id, error, info);
    });
    Register(sdk.OnAdReceivedReward, [this](const std::string& id, const Reward& reward, const AdInfo& info) {
        OnRewardedAdReceivedRewardEvent(id, reward, info);
    });
    Register(sdk.OnAdRevenuePaid, [this](const std::string& id, const AdInfo& info) { AdRevenuePaidEvent(id, info); });
    LoadRewardedAd();
}

void RewardedController::LoadRewardedAd() {
    Log::Info("[ApplovinMAX] LoadRewardedAd");
    Sdk().LoadRewardedAd(adID);
}

bool RewardedController::IsRewardedReady() const { return Sdk().IsRewardedAdReady(adID); }

void RewardedController::ShowRewardedAd(const std::string& rewardedTag) {
    Log::Info("[ApplovinMAX] ShowRewardedAd");
    if (IsRewardedReady()) {
        if (advertisementInfo) {
            // Medium and tag are stored before the pre-show event and the SDK call, so listeners
            // and later callbacks of this showing find the placement already recorded.
            advertisementInfo->SetAdMedium(rewardedTag);
            advertisementInfo->SetAdTag(rewardedTag);
        }
        Raise(onRewardedAdPreShow);
        Sdk().ShowRewardedAd(adID, rewardedTag, "");
        return;
    }
    Log::Info("[ApplovinMAX] Rewarded video ad not ready");
    if (adEventHandler) adEventHandler->RaiseRewardedAdFailedEvent();
}

void RewardedController::AdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
    BaseAdController::AdRevenuePaidEvent(adUnitId, adInfo);
    Raise(onRewardedAdRevenuePaid);
}

void RewardedController::OnRewardedAdLoadedEvent(const std::string&, const AdInfo& adInfo) {
    Log::Info("[ApplovinMAX] OnRewardedAdLoadedEvent");
    if (advertisementInfo) {
        advertisementInfo->SetAdInfo(adInfo);
        // A freshly loaded ad belongs to no placement yet; the medium stays at kNotSet until
        // ShowRewardedAd names one.
        advertisementInfo->SetAdMedium(kNotSet);
    }
    Raise(onRewardedAdLoaded);
    // A successful load ends the back-off, so the next failure counts from 1 again.
    _retryAttempt = 0;
}

void RewardedController::OnRewardedAdLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
    Log::Info("[ApplovinMAX] OnRewardedAdLoadFailedEvent");
    if (advertisementInfo) {
        advertisementInfo->SetErrorInfo(errorInfo);
        advertisementInfo->SetAdMedium(kNotSet);
    }
    Raise(onRewardedAdLoadFailed);
    // Counted before the delay is computed: the first failure after a success waits RetryDelay(1),
    // the second RetryDelay(2).
    _retryAttempt = _retryAttempt + 1;
    Invoke(kLoadRewardedAd, [this] { LoadRewardedAd(); }, RetryDelay(_retryAttempt));
}

void RewardedController::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnRewardedAdDisplayedEvent");
    Raise(onRewardedAdDisplayed);
}

void RewardedController::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo& errorInfo,
                                                          const AdInfo& adInfo) {
    Log::Info("[ApplovinMAX] OnRewardedAdFailedToDisplayEvent");
    if (adEventHandler) adEventHandler->RaiseRewardedAdFailedEvent();
    if (advertisementInfo) {
        advertisementInfo->SetErrorInfo(errorInfo);
        advertisementInfo->SetAdInfo(adInfo);
    }
    Raise(onRewardedAdFailedToDisplay);
    // The replacement is requested without a delay; the back-off belongs to failed loads and the
    // retry count is left as it is.
    LoadRewardedAd();
}

void RewardedController::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnRewardedAdClickedEvent");
    Raise(onRewardedAdClicked);
}

void RewardedController::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnRewardedAdHiddenEvent");
    Raise(onRewardedAdHidden);
    // Runs whether or not a reward was earned, so closing an ad early still leads to the next
    // load.
    LoadRewardedAd();
}

void RewardedController::OnRewardedAdReceivedRewardEvent(const std::string&, const Reward& reward, const AdInfo&) {
    Log::Info("[ApplovinMAX] OnRewardedAdReceivedRewardEvent");
    // Completion is raised here and not when the ad is hidden, which is why an ad closed early
    // completes nothing.
    if (adEventHandler) adEventHandler->RaiseRewardedAdCompleteEvent();
    Raise(onRewardedAdRecivedReward);
    Log::Info("Rewarded user: " + std::to_string(reward.amount) + " " + reward.label);
}

}  // namespace ads
