#pragma once
// The ad mediation SDK on the desktop. Starts after `startSeconds`, loads each ad in
// `loadSeconds` (filled while `fill` is true), and plays a shown ad for `showSeconds` of real
// time: displayed and revenue paid at once, then (rewarded) the reward and hidden. Settings are
// the keys of the "adMediation" entry of "sdk". The overlay that shows the ads in the window
// comes with the advertising layer's desktop work.

#include <map>
#include <set>
#include <string>

#include "platform/services/AdMediation.h"
#include "platform/services/Support.h"

namespace services {

class DesktopAdMediation final : public AdMediation, private DesktopStandIn {
public:
    DesktopAdMediation();

    void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void SetVerboseLogging(bool enabled) override { verbose_ = enabled; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void SetHasUserConsent(bool hasUserConsent) override { consent_ = hasUserConsent; }
    bool HasUserConsent() const override { return consent_; }
    void SetUserSegment(const std::string& name) override { segment_ = name; }
    float GetAdaptiveBannerHeight(float widthPixels) const override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override { return interstitialReady_.count(adUnitId) > 0; }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string& customData) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return rewardedReady_.count(adUnitId) > 0; }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) override;

private:
    AdInfo MakeAdInfo(const std::string& adUnitId, const std::string& format, const std::string& placement) const;
    void Load(FullScreenAdCallbacks& callbacks, std::set<std::string>& ready, const std::string& adUnitId,
              const std::string& format);
    void Show(FullScreenAdCallbacks& callbacks, std::set<std::string>& ready, const std::string& adUnitId,
              const std::string& format, const std::string& placement, bool rewarded);
    void Verbose(const std::string& text) const;

    double startSeconds_, loadSeconds_, showSeconds_, revenue_;
    bool fill_;
    int consentDialogState_;
    std::string sdkKey_, userId_, segment_;
    bool verbose_ = false, starting_ = false, initialized_ = false, consent_ = false;
    std::set<std::string> interstitialReady_, rewardedReady_, shownBanners_;
    std::map<std::string, std::map<std::string, std::string>> bannerExtras_;
};

}  // namespace services
