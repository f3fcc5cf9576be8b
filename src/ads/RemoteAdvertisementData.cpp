/*
 * Stores the pacing delays and loads them into the three countdown timers that decide when an
 * interstitial may be shown. Resets start a timer from its configured delay, and DecreaseTimers
 * counts all three down.
 */
#include "ads/RemoteAdvertisementData.h"

#include "platform/engine/Log.h"

namespace ads {

void RemoteAdvertisementData::SetData(const AdvertisementData& data) {
    SavedData() = data;
    SaveManual();
    // Restarted only after the new delays are stored and saved.
    ResetTimers();
}

void RemoteAdvertisementData::ResetTimers() {
    engine::Log::Info("InterstitialTimerData ResetTimer...");
    SetInGameIntersTimer(Data().delayInGameInterstitial);
    SetBetweenIntTimer(Data().delayInterstitialAtInterstitial);
    SetBetweenRewAtIntTimer(Data().delayRewardedAtInterstitial);
}

// The in-game and after-rewarded timers keep their remaining time.
void RemoteAdvertisementData::ResetBetweenIntersTimer() {
    engine::Log::Info("InterstitialTimerData ResetBetweenIntersTimer...");
    SetBetweenIntTimer(Data().delayInterstitialAtInterstitial);
}

void RemoteAdvertisementData::ResetBetweenRewardedAtIntersTimer() {
    engine::Log::Info("InterstitialTimerData ResetBetweenIntersTimer...");
    SetBetweenRewAtIntTimer(Data().delayRewardedAtInterstitial);
}

void RemoteAdvertisementData::DecreaseTimers() {
    Decrease(inGameIntersTimer);
    Decrease(betweenIntTimer);
    Decrease(betweenRewAtIntTimer);
}

}  // namespace ads
