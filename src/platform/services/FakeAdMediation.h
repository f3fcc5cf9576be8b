#pragma once
// The ad mediation SDK for tests: records every call and answers as the test says (FakeSdk.h).
//
// By default it starts with `configuration`, fills every load with an ad of `revenue`, and a
// shown ad is displayed, pays its revenue, (rewarded: is watched to the end and rewards) and is
// hidden. A test may also invoke the callbacks itself: ads.Interstitial.OnAdHidden("unit", info).

#include <map>
#include <string>

#include "platform/services/AdMediation.h"
#include "platform/services/FakeSdk.h"

namespace services {

class FakeAdMediation final : public AdMediation, public FakeSdk {
public:
    using Interface = AdMediation;

    // What the next answers carry.
    SdkConfiguration configuration{2};
    bool fill = true;        // loads succeed; false: they fail with NoFillError()
    bool watchToEnd = true;  // rewarded ads reward before they are hidden
    double revenue = 0.0025;
    Reward reward{"coins", 1};
    float adaptiveBannerHeight = 150;

    static AdInfo MakeAdInfo(const std::string& adUnitId, const std::string& format, double revenue = 0.0025,
                             const std::string& placement = {});
    static ErrorInfo NoFillError();
    void SetInterstitialReady(const std::string& adUnitId, bool ready) { interstitialReady_[adUnitId] = ready; }
    void SetRewardedAdReady(const std::string& adUnitId, bool ready) { rewardedReady_[adUnitId] = ready; }
    const std::string& UserId() const { return userId_; }
    const std::string& UserSegment() const { return segment_; }
    bool VerboseLogging() const { return verbose_; }
    // Extra parameter of a banner, empty when not set.
    std::string BannerExtraParameter(const std::string& adUnitId, const std::string& key) const;
    bool BannerShown(const std::string& adUnitId) const;

    void SetSdkKey(const std::string& sdkKey) override;
    void SetUserId(const std::string& userId) override;
    void SetVerboseLogging(bool enabled) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void SetHasUserConsent(bool hasUserConsent) override;
    bool HasUserConsent() const override { return consent_; }
    void SetUserSegment(const std::string& name) override;
    float GetAdaptiveBannerHeight(float widthPixels) const override { return adaptiveBannerHeight; }
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string& customData) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) override;

private:
    void Load(FullScreenAdCallbacks& callbacks, std::map<std::string, bool>& ready, const std::string& adUnitId,
              const std::string& format);
    void Show(FullScreenAdCallbacks& callbacks, std::map<std::string, bool>& ready, const std::string& adUnitId,
              const std::string& format, const std::string& placement, bool rewarded);

    bool initialized_ = false;
    bool starting_ = false;
    bool consent_ = false;
    bool verbose_ = false;
    std::string userId_, segment_;
    std::map<std::string, bool> interstitialReady_, rewardedReady_, bannerShown_;
    std::map<std::string, std::map<std::string, std::string>> bannerExtras_;
};

}  // namespace services
