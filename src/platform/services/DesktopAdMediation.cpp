#include "platform/services/DesktopAdMediation.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/services/DesktopDevice.h"

namespace services {

DesktopAdMediation::DesktopAdMediation()
    : DesktopStandIn(AdMediation::SettingKey),
      startSeconds_(Setting("startSeconds", 0.3)),
      loadSeconds_(Setting("loadSeconds", 0.5)),
      showSeconds_(Setting("showSeconds", 2.0)),
      revenue_(Setting("revenue", 0.0025)),
      fill_(Setting("fill", true)),
      consentDialogState_(Setting("consentDialogState", 2)) {}

void DesktopAdMediation::Verbose(const std::string& text) const {
    if (verbose_) engine::Log::Info("[DesktopAdMediation] " + text);
}

void DesktopAdMediation::InitializeSdk() {
    if (starting_ || initialized_) return;
    if (sdkKey_.empty()) engine::Log::Warning("[DesktopAdMediation] Starting without an SDK key");
    starting_ = true;
    Later(
        [this] {
            starting_ = false;
            initialized_ = true;
            Verbose("started");
            OnSdkInitialized(SdkConfiguration{consentDialogState_});
        },
        startSeconds_);
}

float DesktopAdMediation::GetAdaptiveBannerHeight(float widthPixels) const {
    // 50 dp on phones, 90 dp from tablet widths (728 dp) on.
    float density = DesktopDevice::Current().screenDpi / 160.0f;
    float widthDp = widthPixels / density;
    return std::round((widthDp >= 728 ? 90.0f : 50.0f) * density);
}

AdInfo DesktopAdMediation::MakeAdInfo(const std::string& adUnitId, const std::string& format,
                                      const std::string& placement) const {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = format;
    info.networkName = "DesktopNetwork";
    info.placement = placement;
    info.revenue = revenue_;
    NetworkResponseInfo response;
    response.mediatedNetwork = MediatedNetworkInfo{"DesktopNetwork", "DesktopAdapter", "1.0", "1.0"};
    response.adLoadState = AdLoadState::AdLoaded;
    response.latencyMillis = static_cast<long long>(loadSeconds_ * 1000);
    response.credentials = std::map<std::string, std::string>{{"placement_id", adUnitId}};
    info.waterfall = WaterfallInfo{"Desktop Waterfall", "Control", response.latencyMillis, {response}};
    return info;
}

void DesktopAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Verbose("banner " + adUnitId + " created");
    Later([this, adUnitId] { Banner.OnAdLoaded(adUnitId, MakeAdInfo(adUnitId, "BANNER", {})); }, loadSeconds_);
}

void DesktopAdMediation::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
    bannerExtras_[adUnitId][key] = value;
}

void DesktopAdMediation::ShowBanner(const std::string& adUnitId) {
    Verbose("banner " + adUnitId + " shown");
    shownBanners_.insert(adUnitId);
}

void DesktopAdMediation::HideBanner(const std::string& adUnitId) {
    Verbose("banner " + adUnitId + " hidden");
    shownBanners_.erase(adUnitId);
}

void DesktopAdMediation::Load(FullScreenAdCallbacks& callbacks, std::set<std::string>& ready,
                              const std::string& adUnitId, const std::string& format) {
    Later(
        [this, &callbacks, &ready, adUnitId, format] {
            if (!fill_) {
                callbacks.OnAdLoadFailed(adUnitId, ErrorInfo{204, "No Fill", WaterfallInfo{"Desktop Waterfall", "Control", 0, {}}});
                return;
            }
            ready.insert(adUnitId);
            callbacks.OnAdLoaded(adUnitId, MakeAdInfo(adUnitId, format, {}));
        },
        loadSeconds_);
}

void DesktopAdMediation::Show(FullScreenAdCallbacks& callbacks, std::set<std::string>& ready,
                              const std::string& adUnitId, const std::string& format, const std::string& placement,
                              bool rewarded) {
    AdInfo info = MakeAdInfo(adUnitId, format, placement);
    if (!ready.erase(adUnitId)) {
        Later([&callbacks, adUnitId, info] { callbacks.OnAdDisplayFailed(adUnitId, ErrorInfo{-23, "Ad not ready", {}}, info); });
        return;
    }
    Verbose(format + " " + adUnitId + " shown at " + placement);
    Later([&callbacks, adUnitId, info] {
        callbacks.OnAdDisplayed(adUnitId, info);
        callbacks.OnAdRevenuePaid(adUnitId, info);
    });
    Later(
        [this, &callbacks, adUnitId, info, rewarded] {
            if (rewarded) Rewarded.OnAdReceivedReward(adUnitId, Reward{"coins", 1}, info);
            callbacks.OnAdHidden(adUnitId, info);
        },
        showSeconds_);
}

void DesktopAdMediation::LoadInterstitial(const std::string& adUnitId) { Load(Interstitial, interstitialReady_, adUnitId, "INTER"); }
void DesktopAdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(Interstitial, interstitialReady_, adUnitId, "INTER", placement, false);
}
void DesktopAdMediation::LoadRewardedAd(const std::string& adUnitId) { Load(Rewarded, rewardedReady_, adUnitId, "REWARDED"); }
void DesktopAdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(Rewarded, rewardedReady_, adUnitId, "REWARDED", placement, true);
}

}  // namespace services
