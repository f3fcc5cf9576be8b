/*
 * Builds the ad objects of a scene and connects them through shared assets. The format controllers
 * and the mediation manager sit on one object and hold the same event handler, while the managers
 * for showing ads sit on another, two of them with the remote advertisement record. Results leave
 * the controllers as named channels, so a listener elsewhere needs the channel's name and no
 * pointer to a controller. Keys and ad unit ids come from the configuration.
 */
#include "ads/AdEventRaiser.h"
#include "ads/AdvertisementIdController.h"
#include "ads/AppLovinMaxManager.h"
#include "ads/BannerManager.h"
#include "ads/InterstitialManager.h"
#include "ads/RewardedAdManager.h"
#include "app/Scenes.h"
#include "app/scenes/AdAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"

namespace app {

using engine::SceneObject;

namespace {
// Reads one entry of the ads section: Setting("sdkKey") looks up "/ads/sdkKey".
std::string Setting(const char* key) { return engine::Config::GetString(std::string("/ads/") + key); }

// Works for a controller type with adEventHandler and advertisementInfo members. The handler is
// common to the formats, while info has to be the format's own record, or two formats would share
// one record of the last ad.
template <class C>
C* AddController(SceneObject* object, const AdAssets& assets, ads::AdvertisementInfo* info) {
    auto* controller = object->AddBehaviour<C>();
    controller->adEventHandler = assets.adEventHandler;
    controller->advertisementInfo = info;
    return controller;
}
}  // namespace

void AddAds(engine::Scene& scene) {
    const AdAssets assets = GetAdAssets();
    SceneObject::CreateIn(scene, "AdEventRaiser")->AddBehaviour<ads::AdEventRaiser>();

    SceneObject* mediation = SceneObject::CreateIn(scene, "AppLovinMaxManager");
    auto* banner = AddController<ads::BannerController>(mediation, assets, assets.bannerInfo);
    // Without this setting, adaptive banners stay off.
    banner->useAdaptiveBanner = engine::Config::Get<bool>("/ads/useAdaptiveBanner", false);
    banner->onBannerAdLoaded = AdChannel("onBannerAdLoaded");
    banner->onBannerAdLoadFailed = AdChannel("onBannerAdLoadFailed");
    banner->onBannerAdClicked = AdChannel("onBannerAdClicked");
    banner->onBannerAdRevenuePaid = AdChannel("onBannerAdRevenuePaid");
    auto* rewarded = AddController<ads::RewardedController>(mediation, assets, assets.rewardedInfo);
    rewarded->onRewardedAdLoaded = AdChannel("onRewardedAdLoaded");
    rewarded->onRewardedAdLoadFailed = AdChannel("onRewardedAdLoadFailed");
    rewarded->onRewardedAdDisplayed = AdChannel("onRewardedAdDisplayed");
    rewarded->onRewardedAdClicked = AdChannel("onRewardedAdClicked");
    rewarded->onRewardedAdHidden = AdChannel("onRewardedAdHidden");
    rewarded->onRewardedAdFailedToDisplay = AdChannel("onRewardedAdFailedToDisplay");
    // Channels are found by exact name, and the analytics wiring lists this one with the same
    // spelling. Changing it in one place would leave the two sides on different channels.
    rewarded->onRewardedAdRecivedReward = AdChannel("onRewardedAdRecivedReward");
    rewarded->onRewardedAdRevenuePaid = AdChannel("onRewardedAdRevenuePaid");
    rewarded->onRewardedAdPreShow = AdChannel("onRewardedAdPreShow");
    auto* interstitial = AddController<ads::InterstitialController>(mediation, assets, assets.interstitialInfo);
    interstitial->onInterstitialAdLoaded = AdChannel("onInterstitialAdLoaded");
    interstitial->onInterstitialAdLoadFailed = AdChannel("onInterstitialAdLoadFailed");
    interstitial->onInterstitialAdDisplayed = AdChannel("onInterstitialAdDisplayed");
    interstitial->onInterstitialAdClicked = AdChannel("onInterstitialAdClicked");
    interstitial->onInterstitialAdHidden = AdChannel("onInterstitialAdHidden");
    interstitial->onInterstitialAdFailedToDisplay = AdChannel("onInterstitialAdFailedToDisplay");
    interstitial->onInterstitialAdRevenuePaid = AdChannel("onInterstitialAdRevenuePaid");
    interstitial->onInterstitialAdPreShow = AdChannel("onInterstitialAdPreShow");

    auto* max = mediation->AddBehaviour<ads::AppLovinMaxManager>();
    max->adEventHandler = assets.adEventHandler;
    max->policies = assets.policies;
    max->onSetUserConsentStatus = AdChannel("onSetUserConsentStatus");
    max->onTriggerUserConsentPopup = AdChannel("onTriggerUserConsentPopup");
    max->onApplovinMaxInitialized = AdChannel("onApplovinMaxInitialized");
    max->maxSdkKey = Setting("sdkKey");
    // The manager gets the ids of both platforms; nothing here chooses between them.
    max->bannerIdIOS = Setting("bannerIdIOS");
    max->rewardedIdIOS = Setting("rewardedIdIOS");
    max->interstitialIdIOS = Setting("interstitialIdIOS");
    max->bannerIdAndroid = Setting("bannerIdAndroid");
    max->rewardedIdAndroid = Setting("rewardedIdAndroid");
    max->interstitialIdAndroid = Setting("interstitialIdAndroid");

    SceneObject* managers = SceneObject::CreateIn(scene, "AdManagers");
    // The interstitial and rewarded managers point to the same record, so a change to the pacing
    // values reaches both.
    managers->AddBehaviour<ads::InterstitialManager>()->data = assets.remoteAdvertisementData;
    managers->AddBehaviour<ads::RewardedAdManager>()->data = assets.remoteAdvertisementData;
    managers->AddBehaviour<ads::BannerManager>();
    managers->AddBehaviour<ads::AdvertisementIdController>();

}

}  // namespace app
