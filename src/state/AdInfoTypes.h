#pragma once
// The records the ad mediation SDK reports with its callbacks, as the advertising layer names
// them: the ad, the error of a failed load or show, the waterfall of networks it asked, and the
// reward of a rewarded ad.

#include "platform/services/AdMediation.h"

namespace ads {

using services::AdInfo;
using services::AdLoadState;
using services::AdLoadStateName;
using services::ErrorInfo;
using services::MediatedNetworkInfo;
using services::NetworkResponseInfo;
using services::Reward;
using services::WaterfallInfo;

}  // namespace ads
