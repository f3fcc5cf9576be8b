/*
 * Gates interstitials by the pacing timers in data. A refused request, or one without an
 * AppLovinMaxManager, runs its completion directly and leaves the timers alone; an allowed one
 * goes to the manager with a completion that also resets the timers chosen by the caller.
 */
#include "ads/InterstitialManager.h"

#include "ads/AppLovinMaxManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace ads {

namespace {
// Takes the pointer as it is when Start runs, so data must be assigned before then for its timers
// to count down.
engine::Routine TimerLoop(RemoteAdvertisementData* data) {
    while (true) {
        auto second = engine::WaitSecondsRealtime(1.0f);
        co_await second;
        if (data) data->DecreaseTimers();
    }
}

void Run(const AdAction& action) {
    if (action) action();
}
}  // namespace

void InterstitialManager::Start() { StartRoutine(TimerLoop(data)); }

void InterstitialManager::ShowInterstitial(const std::string& interstitialTag, AdAction onCompleteAction) {
    // With between-interstitials at 0 and after-rewarded at 5 the request is refused until five
    // more seconds are counted off.
    const bool allowed = data && data->IsIntersActive() && data->BetweenIntTimer() <= 0 && data->BetweenRewAtIntTimer() <= 0;
    if (!allowed) return Run(onCompleteAction);
    Show(interstitialTag, std::move(onCompleteAction), &RemoteAdvertisementData::ResetBetweenIntersTimer);
}

void InterstitialManager::ShowInGameInterstitial(const std::string& interstitialTag, AdAction onCompleteAction) {
    const bool allowed = data && data->IsIntersActive() && data->InGameIntersTimer() <= 0 && data->BetweenIntTimer() <= 0;
    if (!allowed) return Run(onCompleteAction);
    Show(interstitialTag, std::move(onCompleteAction), &RemoteAdvertisementData::ResetTimers);
}

void InterstitialManager::Show(const std::string& tag, AdAction onComplete, void (RemoteAdvertisementData::*reset)()) {
    AppLovinMaxManager* max = AppLovinMaxManager::Instance();
    if (!max) {
        engine::Log::Error("[InterstitialManager] No AppLovinMaxManager; the interstitial is skipped");
        return Run(onComplete);
    }
    // Both callers have checked data for null. The completion captures this pointer and not the
    // manager, so the data object must outlive the ad.
    RemoteAdvertisementData* pacing = data;
    max->ShowInterstitial(tag, [onComplete = std::move(onComplete), pacing, reset] {
        Run(onComplete);
        (pacing->*reset)();
    });
}

}  // namespace ads
