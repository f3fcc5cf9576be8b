#pragma once
// A shared value that scene wiring sets to record which kind of ad is on screen.

#include "platform/engine/Assets.h"

namespace ads {

enum class AdStatus { None = 0, Rewarded = 1, Interstitial = 2 };

class AdStatusHandler : public engine::DataAsset {
public:
    AdStatus currentStatus = AdStatus::None;

    void SetStatusNone() { currentStatus = AdStatus::None; }
    void SetStatusInterstitial() { currentStatus = AdStatus::Interstitial; }
    void SetStatusRewarded() { currentStatus = AdStatus::Rewarded; }
};

}  // namespace ads
