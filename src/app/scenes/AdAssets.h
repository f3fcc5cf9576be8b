#pragma once
// The data assets of the advertising layer and the start-up questions: the saved policy answers
// and pacing values, the relay of ad results, one record of the last ad per format, and the
// channels the ad layer raises. Made on first use, found by name afterwards.

#include <string>

#include "ads/AdEventHandler.h"
#include "ads/AdStatusHandler.h"
#include "state/AdvertisementInfo.h"
#include "ads/RemoteAdvertisementData.h"
#include "state/Policies.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct AdAssets {
    startup::Policies* policies;
    ads::RemoteAdvertisementData* remoteAdvertisementData;
    ads::AdEventHandler* adEventHandler;
    ads::AdStatusHandler* adStatusHandler;
    ads::AdvertisementInfo* bannerInfo;
    ads::AdvertisementInfo* interstitialInfo;
    ads::AdvertisementInfo* rewardedInfo;
    Norra::Toolbox::GameEvent* onPoliciesAccepted;
};

AdAssets GetAdAssets();
// The channel asset of that name (the ad layer's channels are named after their fields).
Norra::Toolbox::GameEvent* AdChannel(const std::string& name);

}  // namespace app
