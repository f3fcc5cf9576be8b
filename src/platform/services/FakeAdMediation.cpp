/*
 * Simulates an ad SDK: calls are recorded as text, and results come back through Answer as
 * callbacks. Interstitial and rewarded ads share Load and Show, each passing its own callback set
 * and readiness map. A filled load marks the unit ready, and showing it uses that up, so each show
 * needs another load or a readiness set by the test. Banners have no callbacks here; only their
 * shown flag and extra parameters are kept.
 */
#include "platform/services/FakeAdMediation.h"

namespace services {

AdInfo FakeAdMediation::MakeAdInfo(const std::string& adUnitId, const std::string& format, double revenue,
                                   const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = format;
    info.networkName = "FakeNetwork";
    info.placement = placement;
    info.revenue = revenue;
    info.waterfall = WaterfallInfo{"Default Waterfall", "Control", 120, {}};
    return info;
}

ErrorInfo FakeAdMediation::NoFillError() { return ErrorInfo{204, "No Fill", WaterfallInfo{"Default Waterfall", "Control", 80, {}}}; }

// Uses find at both levels so that asking about an unknown banner or key adds no entry to the
// maps.
std::string FakeAdMediation::BannerExtraParameter(const std::string& adUnitId, const std::string& key) const {
    auto banner = bannerExtras_.find(adUnitId);
    if (banner == bannerExtras_.end()) return {};
    auto value = banner->second.find(key);
    return value == banner->second.end() ? std::string() : value->second;
}

bool FakeAdMediation::BannerShown(const std::string& adUnitId) const {
    auto it = bannerShown_.find(adUnitId);
    return it != bannerShown_.end() && it->second;
}

void FakeAdMediation::SetSdkKey(const std::string& sdkKey) { Record("SetSdkKey " + sdkKey); }
void FakeAdMediation::SetUserId(const std::string& userId) {
    Record("SetUserId " + userId);
    userId_ = userId;
}
void FakeAdMediation::SetVerboseLogging(bool enabled) {
    Record(std::string("SetVerboseLogging ") + (enabled ? "true" : "false"));
    verbose_ = enabled;
}

void FakeAdMediation::InitializeSdk() {
    Record("InitializeSdk");
    // A repeated call is still recorded, but it brings no second OnSdkInitialized, whether the
    // start is pending or done.
    if (starting_ || initialized_) return;
    starting_ = true;
    Answer([this] {
        // Both flags change before the callback, so a handler that asks IsInitialized() gets true.
        starting_ = false;
        initialized_ = true;
        OnSdkInitialized(configuration);
    });
}

void FakeAdMediation::SetHasUserConsent(bool hasUserConsent) {
    Record(std::string("SetHasUserConsent ") + (hasUserConsent ? "true" : "false"));
    consent_ = hasUserConsent;
}

void FakeAdMediation::SetUserSegment(const std::string& name) {
    Record("SetUserSegment " + name);
    segment_ = name;
}

void FakeAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner " + adUnitId + (position == BannerPosition::BottomCenter ? " BottomCenter" : " TopCenter"));
    // A new banner starts hidden until ShowBanner; creating the same unit again hides it too,
    // while its extra parameters stay.
    bannerShown_[adUnitId] = false;
}
void FakeAdMediation::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
    Record("SetBannerExtraParameter " + adUnitId + " " + key + " " + value);
    bannerExtras_[adUnitId][key] = value;
}
void FakeAdMediation::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner " + adUnitId);
    bannerShown_[adUnitId] = true;
}
void FakeAdMediation::HideBanner(const std::string& adUnitId) {
    Record("HideBanner " + adUnitId);
    bannerShown_[adUnitId] = false;
}

// The references to the callbacks and the map are captured, so they must outlive the pending
// answer; the callers pass members of this object.
void FakeAdMediation::Load(FullScreenAdCallbacks& callbacks, std::map<std::string, bool>& ready,
                           const std::string& adUnitId, const std::string& format) {
    Answer([this, &callbacks, &ready, adUnitId, format] {
        // fill and revenue are read when the answer runs, not when the load is asked for, so a
        // test can still change them in between.
        if (fill) {
            ready[adUnitId] = true;
            callbacks.OnAdLoaded(adUnitId, MakeAdInfo(adUnitId, format, revenue));
        } else {
            callbacks.OnAdLoadFailed(adUnitId, NoFillError());
        }
    });
}

void FakeAdMediation::Show(FullScreenAdCallbacks& callbacks, std::map<std::string, bool>& ready,
                           const std::string& adUnitId, const std::string& format, const std::string& placement,
                           bool rewarded) {
    // Built at the call, so unlike in Load a later change of revenue does not affect this ad. All
    // callbacks of the show carry the same info.
    AdInfo info = MakeAdInfo(adUnitId, format, revenue, placement);
    // The index operator adds an unknown unit as false, so an ad that was never loaded takes the
    // same failure path as one already used.
    if (!ready[adUnitId]) {
        Answer([&callbacks, adUnitId, info] { callbacks.OnAdDisplayFailed(adUnitId, ErrorInfo{-23, "Ad not ready", {}}, info); });
        return;
    }
    // Cleared at once rather than in the answer: a second show before the next load fails with -23
    // even if the first is still pending.
    ready[adUnitId] = false;
    Answer([&callbacks, adUnitId, info] {
        callbacks.OnAdDisplayed(adUnitId, info);
        callbacks.OnAdRevenuePaid(adUnitId, info);
    });
    // Closing is an answer of its own, after the one for display and revenue. The reward comes
    // before OnAdHidden, so a handler for hiding can already know whether it was earned; with
    // watchToEnd false only OnAdHidden comes.
    Answer([this, &callbacks, adUnitId, info, rewarded] {
        if (rewarded && watchToEnd) Rewarded.OnAdReceivedReward(adUnitId, reward, info);
        callbacks.OnAdHidden(adUnitId, info);
    });
}

void FakeAdMediation::LoadInterstitial(const std::string& adUnitId) {
    Record("LoadInterstitial " + adUnitId);
    Load(Interstitial, interstitialReady_, adUnitId, "INTER");
}
bool FakeAdMediation::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = interstitialReady_.find(adUnitId);
    return it != interstitialReady_.end() && it->second;
}
// The record holds the unit and placement but not customData, so a test cannot check that from the
// call text.
void FakeAdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    Record("ShowInterstitial " + adUnitId + " " + placement);
    Show(Interstitial, interstitialReady_, adUnitId, "INTER", placement, false);
}

void FakeAdMediation::LoadRewardedAd(const std::string& adUnitId) {
    Record("LoadRewardedAd " + adUnitId);
    Load(Rewarded, rewardedReady_, adUnitId, "REWARDED");
}
bool FakeAdMediation::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = rewardedReady_.find(adUnitId);
    return it != rewardedReady_.end() && it->second;
}
void FakeAdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    Record("ShowRewardedAd " + adUnitId + " " + placement);
    // The last argument is what allows a reward; interstitials pass false and never give one,
    // whatever watchToEnd says.
    Show(Rewarded, rewardedReady_, adUnitId, "REWARDED", placement, true);
}

}  // namespace services
