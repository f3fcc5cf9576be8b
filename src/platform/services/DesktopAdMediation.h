#pragma once
// The ad mediation SDK on the desktop. It starts after `startSeconds` and reports the consent
// dialog state of the settings; each load answers after `loadSeconds` (a number or a
// [min, max] range) and fills as often as `fill` says (true, false or a rate from 0 to 1); a
// failed load carries a "No Fill" error with the waterfall of networks it tried. Shown ads
// appear on the game window's ad overlay (DesktopAdOverlay), which pauses the game while a
// full-screen ad covers it: an interstitial may be closed after `interstitialCloseSeconds`, a
// rewarded ad rewards once `rewardedSeconds` have run out. Ad info carries a network of
// `networks`, the format, unit, placement and a revenue drawn from `revenue` (US dollars, a
// number or a range). Settings are the keys of the "adMediation" entry of "sdk"; `seed` makes
// the draws repeatable. Banners retry a failed load after `bannerRetrySeconds`.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/services/AdMediation.h"
#include "platform/services/Support.h"

namespace services {

struct DesktopAdSettings {
    double startSeconds = 0.3;
    int consentDialogState = 2;
    double loadMinSeconds = 0.5, loadMaxSeconds = 0.5;
    double fillRate = 1;
    double revenueMinUsd = 0.0025, revenueMaxUsd = 0.0025;
    std::vector<std::string> networks{"HouseNet"};
    double interstitialCloseSeconds = 5;
    double rewardedSeconds = 15;
    double bannerRetrySeconds = 10;
    unsigned seed = 7;
    std::string clickUrl;  // the house ad's store page, opened by a click on the ad; empty: none
    // From the settings profile; values out of range are brought into it, with a warning.
    static DesktopAdSettings FromConfig();
};

class DesktopAdMediation final : public AdMediation, private DesktopStandIn {
public:
    using Interface = AdMediation;

    explicit DesktopAdMediation(DesktopAdSettings settings = DesktopAdSettings::FromConfig());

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
    void LoadInterstitial(const std::string& adUnitId) override { Load(Kind::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return Ready(Kind::Interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) override {
        Show(Kind::Interstitial, adUnitId, placement);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(Kind::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return Ready(Kind::Rewarded, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) override {
        Show(Kind::Rewarded, adUnitId, placement);
    }

    const std::string& SdkKey() const { return sdkKey_; }
    const std::string& UserId() const { return userId_; }
    const std::string& UserSegment() const { return segment_; }
    std::string BannerExtraParameter(const std::string& adUnitId, const std::string& key) const;
    const DesktopAdSettings& Settings() const { return settings_; }
    // Tests change the answers of later loads.
    DesktopAdSettings& MutableSettings() { return settings_; }

private:
    enum class Kind { Banner, Interstitial, Rewarded };
    struct Unit {
        Kind kind = Kind::Banner;
        std::string id;
        bool loading = false;
        bool ready = false;
        bool shown = false;  // banners
        AdInfo ad;
        std::vector<std::pair<std::string, std::string>> extras;
    };

    Unit& UnitOf(Kind kind, const std::string& id);
    const Unit* FindUnit(Kind kind, const std::string& id) const;
    FullScreenAdCallbacks& FullScreen(Kind kind) { return kind == Kind::Rewarded ? Rewarded : Interstitial; }
    bool Ready(Kind kind, const std::string& adUnitId) const;
    void Load(Kind kind, const std::string& adUnitId);
    void Loaded(Kind kind, const std::string& adUnitId, double latency, bool fills, int filledBy);
    void Show(Kind kind, const std::string& adUnitId, const std::string& placement);
    void ShowBannerAd(const Unit& unit);
    // Wraps `work` so that it runs only while this stand-in lives.
    std::function<void()> Guarded(std::function<void()> work) const { return Life().Guard(std::move(work)); }
    AdInfo MakeAd(Kind kind, const std::string& adUnitId, int filledBy, long long latencyMillis);
    ErrorInfo MakeNoFill(long long latencyMillis) const;
    double Draw(double min, double max);
    void Verbose(const std::string& text) const;
    void OpenClickUrl() const;

    DesktopAdSettings settings_;
    std::mt19937 random_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::string sdkKey_, userId_, segment_;
    bool verbose_ = false, starting_ = false, initialized_ = false, consent_ = false;
};

}  // namespace services
