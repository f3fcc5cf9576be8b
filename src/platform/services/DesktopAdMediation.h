#pragma once
// The ad mediation SDK on the desktop. It starts after a short delay and reports the consent
// dialog state of the settings profile; loads answer after a latency and fill as often as the
// fill rate says (settings "/ads/desktop"); a failed load carries an error with the waterfall of
// networks it tried. Shown ads appear on the game window's ad overlay (DesktopAdOverlay) and
// pause the game while they cover it. Every callback comes on the main thread from the frame
// loop, never inside the call that caused it, so a handler may call the SDK again.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/services/AdMediation.h"

namespace services {

struct DesktopAdSettings {
    double sdkStartSeconds = 0.3;
    int consentDialogState = 2;
    double loadLatencyMinSeconds = 0.4, loadLatencyMaxSeconds = 1.2;
    double fillRate = 0.9;
    double revenueMinUsd = 0.0005, revenueMaxUsd = 0.02;
    std::vector<std::string> networks{"HouseNet", "Lumen Exchange", "PixelPeak Ads"};
    double interstitialCloseSeconds = 5;
    double rewardedSeconds = 15;
    double bannerRetrySeconds = 10;
    unsigned seed = 7;
    // From the settings profile; values out of range are brought into it.
    static DesktopAdSettings FromConfig();
};

class DesktopAdMediation final : public AdMediation {
public:
    explicit DesktopAdMediation(DesktopAdSettings settings = DesktopAdSettings::FromConfig());
    ~DesktopAdMediation() override;

    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void SetUserId(const std::string& id) override { userId_ = id; }
    void SetVerboseLogging(bool on) override { verbose_ = on; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void SetHasUserConsent(bool consent) override { consent_ = consent; }
    void SetUserSegmentName(const std::string& name) override { segment_ = name; }
    float GetAdaptiveBannerHeight(float widthPixels) const override;

    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    void LoadInterstitial(const std::string& unit) override { Load(Kind::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const override { return Ready(Kind::Interstitial, unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData) override {
        Show(Kind::Interstitial, unit, placement);
    }
    void LoadRewardedAd(const std::string& unit) override { Load(Kind::Rewarded, unit); }
    bool IsRewardedAdReady(const std::string& unit) const override { return Ready(Kind::Rewarded, unit); }
    void ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData) override {
        Show(Kind::Rewarded, unit, placement);
    }

    const std::string& SdkKey() const { return sdkKey_; }
    const std::string& UserId() const { return userId_; }
    bool HasUserConsent() const { return consent_; }
    const std::string& UserSegmentName() const { return segment_; }
    std::string BannerExtraParameter(const std::string& unit, const std::string& key) const;
    const DesktopAdSettings& Settings() const { return settings_; }
    // Tests change the answers of later loads.
    DesktopAdSettings& MutableSettings() { return settings_; }

private:
    enum class Kind { Banner, Interstitial, Rewarded };
    struct Unit {
        Kind kind;
        std::string id;
        bool loading = false;
        bool ready = false;
        bool shown = false;  // banners
        AdInfo ad;
        std::vector<std::pair<std::string, std::string>> extras;
    };

    Unit& UnitOf(Kind kind, const std::string& id);
    const Unit* FindUnit(Kind kind, const std::string& id) const;
    AdCallbacks& CallbacksOf(Kind kind);
    bool Ready(Kind kind, const std::string& unit) const;
    void Load(Kind kind, const std::string& unit);
    void Show(Kind kind, const std::string& unit, const std::string& placement);
    void ShowBannerAd(Unit& unit);
    // Runs `work` on the main thread after `seconds` of real time (the next frame for 0),
    // unless this stand-in is gone by then.
    void Later(double seconds, std::function<void(DesktopAdMediation&)> work);
    AdInfo MakeAd(Kind kind, const std::string& unit, int filledBy, std::int64_t latencyMillis);
    ErrorInfo MakeNoFill(std::int64_t latencyMillis);
    double Draw(double min, double max);

    DesktopAdSettings settings_;
    std::mt19937 random_;
    std::shared_ptr<DesktopAdMediation*> alive_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::string sdkKey_, userId_, segment_;
    bool verbose_ = false;
    bool starting_ = false;
    bool initialized_ = false;
    bool consent_ = false;
};

}  // namespace services
