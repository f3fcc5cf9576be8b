#pragma once
// Holds the actions of the ad being shown (an interstitial's completion, a rewarded ad's
// completion and failure) from the show request to the end of the ad, and runs them through
// the AdEventRaiser at the end of the frame in which the ad layer reports that end. The action
// is read when the deferred run executes, so an action set later in the same frame is the one
// that runs; each run clears only its own kind.

#include "ads/AdAction.h"
#include "platform/engine/Assets.h"

namespace ads {

class AdEventHandler : public engine::DataAsset {
public:
    void SetInterstitialCompletedAction(AdAction action);
    void SetRewardedCompletedAction(AdAction action);
    void SetRewardedFailedAction(AdAction action);

    // Each schedules its deferred run and returns at once.
    void RaiseInterstitialAdCompleteEvent();
    void RaiseRewardedAdCompleteEvent();
    void RaiseRewardedAdFailedEvent();

    bool HasInterstitialCompletedAction() const { return static_cast<bool>(onInterstitialAdCompleted); }
    bool HasRewardedCompletedAction() const { return static_cast<bool>(onRewardedAdCompleted); }
    bool HasRewardedFailedAction() const { return static_cast<bool>(onRewardedAdFailed); }

private:
    // Logs, runs the stored action of one kind if there is one, and clears it.
    void Schedule(AdAction AdEventHandler::*slot, const char* logLine);

    AdAction onInterstitialAdCompleted;
    AdAction onRewardedAdCompleted;
    AdAction onRewardedAdFailed;
};

}  // namespace ads
