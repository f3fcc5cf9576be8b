/*
 * Passes a rewarded-ad request on to AppLovinMaxManager and wraps the completion so that a
 * paid-out ad also restarts the after-rewarded countdown of interstitials.
 */
#include "ads/RewardedAdManager.h"

#include "ads/AppLovinMaxManager.h"
#include "platform/engine/Log.h"

namespace ads {

void RewardedAdManager::ShowRewardedVideo(const std::string& rewardedVideoTag, AdAction onCompleteAction,
                                          AdAction onFailAction) {
    AppLovinMaxManager* max = AppLovinMaxManager::Instance();
    if (!max) {
        engine::Log::Error("[RewardedAdManager] No AppLovinMaxManager; the rewarded ad fails");
        if (onFailAction) onFailAction();
        return;
    }
    // The callback holds a copy of this pointer, so the pacing record has to outlive the ad.
    RemoteAdvertisementData* pacing = data;
    max->ShowRewarded(
        rewardedVideoTag,
        [onComplete = std::move(onCompleteAction), pacing] {
            if (onComplete) onComplete();
            if (pacing) pacing->ResetBetweenRewardedAtIntersTimer();
        },
        std::move(onFailAction));
}

}  // namespace ads
