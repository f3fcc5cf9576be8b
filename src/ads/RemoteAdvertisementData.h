#pragma once
// Ad pacing: the remotely tuned delays (a saved record, also the remote JSON document) and the
// three countdown timers, in whole seconds, that keep interstitials apart. The timers are not
// saved: every run starts with them at 0. They never go below 0.

#include <cstdint>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace ads {

struct AdvertisementData {
    bool isInterstitialsActive = true;
    std::int32_t delayInGameInterstitial = 40;
    std::int32_t delayInterstitialAtInterstitial = 120;
    std::int32_t delayRewardedAtInterstitial = 30;
    std::int32_t interstitialStartLevel = 13;
    std::int32_t rewardedStarAmount = 50;
    CHROMA_RECORD(AdvertisementData, isInterstitialsActive, delayInGameInterstitial, delayInterstitialAtInterstitial,
                  delayRewardedAtInterstitial, interstitialStartLevel, rewardedStarAmount)
};

class RemoteAdvertisementData : public Norra::Toolbox::SavedObjectBaseSO<AdvertisementData> {
public:
    // The live saved record.
    const AdvertisementData& Data() const { return SavedData(); }
    // Copies all six fields into the live record, saves it and restarts the timers.
    void SetData(const AdvertisementData& data);

    bool IsIntersActive() const { return Data().isInterstitialsActive; }
    std::int32_t ActivateLevel() const { return Data().interstitialStartLevel; }
    bool IsInGameIntersAvailable() const { return inGameIntersTimer <= 0 && betweenIntTimer <= 0; }
    bool IsBetweenIntersAvailable() const { return betweenIntTimer <= 0; }
    bool IsBetweenRewardedAtIntersAvailable() const { return betweenRewAtIntTimer <= 0; }

    // Each timer restarts from its delay unless the delay is negative.
    void ResetTimers();
    void ResetBetweenIntersTimer();
    void ResetBetweenRewardedAtIntersTimer();
    // One second less on each timer that is above 0.
    void DecreaseTimers();

    std::int32_t InGameIntersTimer() const { return inGameIntersTimer; }
    std::int32_t BetweenIntTimer() const { return betweenIntTimer; }
    std::int32_t BetweenRewAtIntTimer() const { return betweenRewAtIntTimer; }
    // Negative values are ignored.
    void SetInGameIntersTimer(std::int32_t value) { SetTimer(inGameIntersTimer, value); }
    void SetBetweenIntTimer(std::int32_t value) { SetTimer(betweenIntTimer, value); }
    void SetBetweenRewAtIntTimer(std::int32_t value) { SetTimer(betweenRewAtIntTimer, value); }

private:
    static void SetTimer(std::int32_t& timer, std::int32_t value) {
        if (value >= 0) timer = value;
    }
    static void Decrease(std::int32_t& timer) {
        if (timer - 1 >= 0) timer = timer - 1;
    }

    std::int32_t inGameIntersTimer = 0;
    std::int32_t betweenIntTimer = 0;
    std::int32_t betweenRewAtIntTimer = 0;
};

}  // namespace ads
