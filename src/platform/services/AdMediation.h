#pragma once
// The ad mediation SDK (provisional shape until the service seams land).

#include <string>

#include "ads/AdInfoTypes.h"
#include "platform/engine/Response.h"

namespace services {

using ads::AdInfo;
using ads::ErrorInfo;
using ads::Reward;

enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };
struct SdkConfiguration {
    int consentDialogState = 0;
};
enum class BannerPosition { BottomCenter, TopCenter };

struct AdCallbacks {
    engine::Response<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Response<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    engine::Response<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Response<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Response<const std::string&, const AdInfo&> OnAdHiddenEvent;
    engine::Response<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Response<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    engine::Response<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;
    engine::Response<const std::string&, const AdInfo&> OnAdExpandedEvent;
    engine::Response<const std::string&, const AdInfo&> OnAdCollapsedEvent;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetVerboseLogging(bool on) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetUserSegmentName(const std::string& name) = 0;
    virtual float GetAdaptiveBannerHeight(float widthPixels) const = 0;

    virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData) = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    virtual void ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData) = 0;

    engine::Response<const SdkConfiguration&> OnSdkInitializedEvent;
    AdCallbacks Banner, Interstitial, Rewarded;
};

AdMediation& Mediation();
void SetMediation(AdMediation* mediation);
std::string DeviceUniqueIdentifier();

}  // namespace services
