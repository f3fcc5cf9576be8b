/*
 * Carries the ad layer from SDK start to running formats. Awake finds the controllers, OnEnable
 * starts listening for the SDK's start report, and Init launches the SDK. That report leads to the
 * consent check, which either hands consent over at once or raises the popup event and waits for
 * SetConsentStatus. Both ways meet in HandConsentToSdk, which brings up the enabled formats. Show
 * requests store their callbacks in adEventHandler and then go to the format's controller.
 */
#include "ads/AppLovinMaxManager.h"

#include "platform/crypto/Digest.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/services/Services.h"

namespace ads {

using engine::Log;

namespace {
services::AdMediation& Sdk() { return services::Services::Get<services::AdMediation>(); }
}  // namespace

std::string AppLovinMaxManager::DeviceUniqueIdentifier() {
    // A hash of the machine's identity, so that the id stays the same from run to run and the
    // machine's own id goes nowhere.
    const std::string machine = engine::Files::ReadAllText("/etc/machine-id").value_or("desktop");
    // The application's identifier is part of the hashed text, so two applications on one machine
    // get different ids. The 16-byte digest becomes 32 hex digits.
    const auto digest = crypto::Md5(crypto::AsBytes(machine + engine::Application::Identifier()));
    return engine::ToHex(digest);
}

void AppLovinMaxManager::Awake() {
    Singleton::Awake();
    // A second manager stops here with its controller pointers still null, so the ad units are
    // handed out by the singleton instance alone.
    if (Instance() != this) return;
    _bannerController = GetBehaviour<BannerController>();
    _rewardedController = GetBehaviour<RewardedController>();
    _interstitialController = GetBehaviour<InterstitialController>();
    // The ad units must be in place before InitializedAds runs, because the controllers pass adID
    // with their SDK calls.
    if (_bannerController) _bannerController->SetAdID(bannerIdAndroid);
    if (_rewardedController) _rewardedController->SetAdID(rewardedIdAndroid);
    if (_interstitialController) _interstitialController->SetAdID(interstitialIdAndroid);
}

void AppLovinMaxManager::OnEnable() {
    // The listener id means something only to the SDK that issued it, so that SDK is remembered
    // for OnDisable to compare.
    listeningTo_ = &Sdk();
    initializedListener_ = Sdk().OnSdkInitialized.AddListener(
        [this](const services::SdkConfiguration& configuration) { OnMaxInitialized(configuration); });
}

void AppLovinMaxManager::OnDisable() {
    if (listeningTo_ == &Sdk()) Sdk().OnSdkInitialized.RemoveListener(initializedListener_);  // a replaced SDK took it along
    listeningTo_ = nullptr;
}

// Key and user id are set before InitializeSdk. OnEnable must have run before the SDK reports its
// start, or the consent check is missed and no format comes up.
void AppLovinMaxManager::Init() {
    Sdk().SetSdkKey(maxSdkKey);
    Sdk().SetUserId(DeviceUniqueIdentifier());
    Sdk().SetVerboseLogging(true);
    Sdk().InitializeSdk();
}

bool AppLovinMaxManager::IsInitialized() const { return Sdk().IsInitialized(); }

void AppLovinMaxManager::SetUserSegment(const std::string& segment) { Sdk().SetUserSegment(segment); }

void AppLovinMaxManager::OnMaxInitialized(const services::SdkConfiguration& configuration) {
    Log::Info("[ApplovinMAX] MaxSdk Initialized");
    Sdk().SetVerboseLogging(true);
    CheckConsentStatus(configuration);
    // Raised after the consent check: where consent was settled there, the enabled formats have
    // already been initialised; where the popup was triggered, they still wait for the answer.
    if (onApplovinMaxInitialized) onApplovinMaxInitialized->Invoke();
}

void AppLovinMaxManager::CheckConsentStatus(const services::SdkConfiguration& configuration) {
    // Without policies the player counts as never asked, so where the rules apply the popup event
    // is raised.
    const int consent = policies ? policies->HasUserConsent() : startup::Policies::ConsentNeverAsked;
    switch (configuration.consentDialogState) {
        case 2:
            Log::Info("[ApplovinMAX] MaxSdkBase.ConsentDialogState.DoesNotApply");
            HandConsentToSdk(true);
            break;
        case 1:
            // Nothing goes to the SDK in this branch and no format starts; the flow resumes when
            // SetConsentStatus is called with the player's answer.
            if (consent == startup::Policies::ConsentNeverAsked) {
                Log::Info("[ApplovinMAX] MaxSdkBase.ConsentDialogState.Applies ShowConsentDialog on Android");
                if (onTriggerUserConsentPopup) onTriggerUserConsentPopup->Invoke();
            } else {
                Log::Info("[ApplovinMAX] MaxSdkBase.ConsentDialogState.Applies user already see consent popup");
                // Only ConsentGiven is passed on as true; a stored refusal still brings up the
                // formats, with false handed to the SDK.
                HandConsentToSdk(consent == startup::Policies::ConsentGiven);
            }
            break;
        default:
            Log::Info("[ApplovinMAX] MaxSdkBase.ConsentDialogState.Unknown");
            HandConsentToSdk(true);
            break;
    }
}

// The answer is stored before it is handed on, so listeners of onSetUserConsentStatus already find
// it in policies.
void AppLovinMaxManager::SetConsentStatus(bool hasUserConsent) {
    if (policies) policies->SetHasUserConsent(hasUserConsent ? 1 : 0);
    HandConsentToSdk(hasUserConsent);
}

void AppLovinMaxManager::HandConsentToSdk(bool hasUserConsent) {
    // The SDK learns the consent before InitializedAds, so that the first ad loads are made under
    // the player's answer.
    Sdk().SetHasUserConsent(hasUserConsent);
    Log::Info("[ApplovinMAX] OnSetUserConsentStatus");
    if (onSetUserConsentStatus) onSetUserConsentStatus->Invoke();
    InitializedAds();
}

// May run again each time consent is set. The interstitial and banner controllers return at once
// when already initialised, so their callbacks are not registered twice.
void AppLovinMaxManager::InitializedAds() {
    if (initializeRewardedAds && _rewardedController) _rewardedController->InitializeRewardedAds();
    if (initializeInterstitialAds && _interstitialController) _interstitialController->InitializeInterstitialAds();
    if (initializeBannerAds && _bannerController) _bannerController->InitializeBannerAds();
}

void AppLovinMaxManager::LoadRewardedAd() {
    // Asks for a load only when no rewarded ad is ready.
    if (_rewardedController && !_rewardedController->IsRewardedReady()) _rewardedController->LoadRewardedAd();
}

bool AppLovinMaxManager::IsInterstitialReady() const {
    return _interstitialController && _interstitialController->IsInterstitialReady();
}

bool AppLovinMaxManager::IsRewardedReady() const { return _rewardedController && _rewardedController->IsRewardedReady(); }

void AppLovinMaxManager::ShowInterstitial(const std::string& interstitialTag, AdAction onCompleteAction) {
    // Stored before the show because the controller raises the completion inside ShowInterstitial
    // when nothing is ready; stored later, the action would miss it.
    if (adEventHandler) adEventHandler->SetInterstitialCompletedAction(std::move(onCompleteAction));
    // With no controller on the object the completion is raised here, so the caller's action still
    // runs and the game goes on.
    if (_interstitialController) _interstitialController->ShowInterstitial(interstitialTag);
    else if (adEventHandler) adEventHandler->RaiseInterstitialAdCompleteEvent();
}

void AppLovinMaxManager::ShowRewarded(const std::string& rewardedTag, AdAction onCompletedAction, AdAction onFailedAction) {
    if (adEventHandler) {
        adEventHandler->SetRewardedCompletedAction(std::move(onCompletedAction));
        adEventHandler->SetRewardedFailedAction(std::move(onFailedAction));
    }
    // A missing controller counts as a failed ad, not a completed one, so the failed action runs
    // and no reward is earned. Both actions must be stored by now.
    if (_rewardedController) _rewardedController->ShowRewardedAd(rewardedTag);
    else if (adEventHandler) adEventHandler->RaiseRewardedAdFailedEvent();
}

void AppLovinMaxManager::ShowBanner() {
    if (_bannerController) _bannerController->ShowBanner();
}

void AppLovinMaxManager::HideBanner() {
    if (_bannerController) _bannerController->HideBanner();
}

float AppLovinMaxManager::GetAdaptiveBannerHeight() const {
    return Sdk().GetAdaptiveBannerHeight(static_cast<float>(engine::Screen::Width()));
}

}  // namespace ads
