#pragma once
// Shows rewarded ads; there is no pacing of rewarded ads. A paid-out one keeps interstitials
// away for the after-rewarded delay.

#include <string>

#include "ads/AdAction.h"
#include "ads/RemoteAdvertisementData.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/Singleton.h"

namespace ads {

class RewardedAdManager : public Norra::Toolbox::Singleton<RewardedAdManager> {
public:
    NonOwning<RemoteAdvertisementData*> data = nullptr;

    // The completion runs at the end of the frame of the reward, the failure at the end of the
    // frame of a request that cannot be shown; an ad closed early runs neither.
    void ShowRewardedVideo(const std::string& rewardedVideoTag, AdAction onCompleteAction, AdAction onFailAction = {});
};

}  // namespace ads
