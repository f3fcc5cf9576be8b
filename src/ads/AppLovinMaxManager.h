#pragma once
// The entry point of the advertising layer: starts the ad mediation SDK, settles advertising
// consent with it, and only then brings up the three formats, each run by its controller on
// the same scene object. Every format is brought up once however often consent is set.
// Game code shows ads through the pacing managers, which call the show operations here.

#include <string>

#include "ads/AdEventHandler.h"
#include "ads/BannerController.h"
#include "ads/InterstitialController.h"
#include "ads/RewardedController.h"
#include "platform/engine/NonOwning.h"
#include "state/Policies.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/Singleton.h"

namespace ads {

class AppLovinMaxManager : public Norra::Toolbox::Singleton<AppLovinMaxManager> {
public:
    NonOwning<AdEventHandler*> adEventHandler = nullptr;
    NonOwning<startup::Policies*> policies = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onSetUserConsentStatus = nullptr;     // may be unset
    NonOwning<Norra::Toolbox::GameEvent*> onTriggerUserConsentPopup = nullptr;  // may be unset
    NonOwning<Norra::Toolbox::GameEvent*> onApplovinMaxInitialized = nullptr;
    // Settings of the build (the settings profile's "ads" key).
    std::string maxSdkKey;
    std::string bannerIdIOS, rewardedIdIOS, interstitialIdIOS;  // kept, not used on this platform
    std::string bannerIdAndroid, rewardedIdAndroid, interstitialIdAndroid;
    bool initializeRewardedAds = true;
    bool initializeInterstitialAds = true;
    bool initializeBannerAds = true;

    // Finds the three controllers on this object and gives each its ad unit.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts the SDK with the key and the device's identifier as user id; the consent check
    // runs when the SDK reports that it has started.
    void Init();
    bool IsInitialized() const;
    void SetUserSegment(const std::string& segment);
    // Leaves the SDK's user id as Init set it.
    void SetUserId() {}
    // Stores the answer, hands it to the SDK, raises onSetUserConsentStatus and brings up the
    // enabled formats.
    void SetConsentStatus(bool hasUserConsent);
    void LoadRewardedAd();
    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;
    // The action runs at the end of the frame in which the ad ends (or at once, at the end of
    // this frame, when nothing is ready).
    void ShowInterstitial(const std::string& interstitialTag, AdAction onCompleteAction);
    void ShowRewarded(const std::string& rewardedTag, AdAction onCompletedAction, AdAction onFailedAction);
    void ShowBanner();
    void HideBanner();
    float GetAdaptiveBannerHeight() const;
    // The device's identifier as the engine reports it: the same in every run on this machine.
    static std::string DeviceUniqueIdentifier();

    InterstitialController* Interstitial() const { return _interstitialController; }
    RewardedController* Rewarded() const { return _rewardedController; }
    BannerController* Banner() const { return _bannerController; }

private:
    void InitializedAds();
    void OnMaxInitialized(const services::SdkConfiguration& configuration);
    // Where the rules do not apply or are not determined the SDK is told "consent", but the
    // player's stored answer (refused, or never asked) is kept: only the player gives consent.
    void CheckConsentStatus(const services::SdkConfiguration& configuration);
    // SetConsentStatus without storing: the SDK, onSetUserConsentStatus and the formats.
    void HandConsentToSdk(bool hasUserConsent);

    NonOwning<InterstitialController*> _interstitialController = nullptr;
    NonOwning<RewardedController*> _rewardedController = nullptr;
    NonOwning<BannerController*> _bannerController = nullptr;
    int initializedListener_ = 0;
    NonOwning<services::AdMediation*> listeningTo_ = nullptr;
};

}  // namespace ads
