#pragma once
// Decides whether an interstitial may be shown now, from the pacing timers, and counts the
// timers down once per real second while it lives. A refused request runs its completion at
// once and costs nothing.

#include <string>

#include "ads/AdAction.h"
#include "ads/RemoteAdvertisementData.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/Singleton.h"

namespace ads {

class InterstitialManager : public Norra::Toolbox::Singleton<InterstitialManager> {
public:
    NonOwning<RemoteAdvertisementData*> data = nullptr;

    // Starts the timer loop.
    void Start() override;

    // The interstitial of a panel's button: allowed while interstitials are on and neither the
    // between-interstitials nor the after-rewarded timer runs. A shown one restarts the
    // between-interstitials timer after its completion.
    void ShowInterstitial(const std::string& interstitialTag, AdAction onCompleteAction);
    // The in-game interstitial: allowed while interstitials are on and neither the in-game nor
    // the between-interstitials timer runs. A shown one restarts all three timers.
    void ShowInGameInterstitial(const std::string& interstitialTag, AdAction onCompleteAction);

private:
    void Show(const std::string& tag, AdAction onComplete, void (RemoteAdvertisementData::*reset)());
};

}  // namespace ads
