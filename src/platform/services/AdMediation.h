#pragma once
// The ad mediation SDK: start-up and consent, banners, interstitials and rewarded ads.
//
/// Threads: every callback below comes on the engine's main thread, handed over through the
/// engine's main-thread queue at the start of a frame; none runs inside the call that caused it
/// (a show request's displayed callback comes in a later frame, never from ShowInterstitial).
/// Inside a callback a caller may do anything the main thread may: touch scene objects, raise
/// channels, call this SDK again (load the next ad from a hidden callback), add or remove
/// listeners (a removal takes effect from the next report).
/// An exception thrown by a listener is logged and the other listeners still run.
/// The desktop stand-in starts after a short delay, loads with a latency, and shows its ads in
/// the game window; ad info carries network, format, unit, placement, revenue and waterfall as
/// the real SDK's does.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Response.h"

namespace services {

struct ErrorInfo;

// A network of the waterfall. Its text form is the SDK's own wording.
struct MediatedNetworkInfo {
    std::string name;
    std::string adapterClassName;
    std::string adapterVersion;
    std::string sdkVersion;
    std::string ToString() const;
};

enum class AdLoadState { AdLoadNotAttempted, AdLoaded, FailedToLoad };
// "AdLoadNotAttempted", "AdLoaded", "FailedToLoad".
std::string_view AdLoadStateName(AdLoadState state);

// One network's answer in a waterfall.
struct NetworkResponseInfo {
    std::optional<MediatedNetworkInfo> mediatedNetwork;  // absent: empty text in logs
    AdLoadState adLoadState = AdLoadState::AdLoadNotAttempted;
    long long latencyMillis = 0;
    std::optional<std::map<std::string, std::string>> credentials;
    std::shared_ptr<const ErrorInfo> error;  // null: no error
    // "{key=value, ...}"; empty when the credentials are absent.
    std::string CredentialsText() const;
};

struct WaterfallInfo {
    std::string name;
    std::string testName;
    long long latencyMillis = 0;
    std::vector<NetworkResponseInfo> networkResponses;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
    std::optional<WaterfallInfo> waterfall;
    std::string ToString() const;
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "BANNER", "INTER", "REWARDED"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars for this impression
    std::optional<WaterfallInfo> waterfall;
};

struct Reward {
    std::string label;
    int amount = 0;
};

// What the SDK reports when it has started. Consent dialog state: 0 not determined, 1 consent
// rules apply, 2 they do not apply (other values may come from a newer SDK).
struct SdkConfiguration {
    int consentDialogState = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// Callbacks of the full-screen formats; every one carries the ad unit id first.
struct FullScreenAdCallbacks {
    engine::Response<const std::string&, const AdInfo&> OnAdLoaded;
    engine::Response<const std::string&, const ErrorInfo&> OnAdLoadFailed;
    engine::Response<const std::string&, const AdInfo&> OnAdDisplayed;
    engine::Response<const std::string&, const AdInfo&> OnAdClicked;
    engine::Response<const std::string&, const AdInfo&> OnAdHidden;
    engine::Response<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailed;
    /// The impression's revenue; comes after OnAdDisplayed of the same ad.
    engine::Response<const std::string&, const AdInfo&> OnAdRevenuePaid;
};

struct RewardedAdCallbacks : FullScreenAdCallbacks {
    /// Comes before OnAdHidden of the same ad, and only when the ad was watched to the end.
    engine::Response<const std::string&, const Reward&, const AdInfo&> OnAdReceivedReward;
};

struct BannerAdCallbacks {
    engine::Response<const std::string&, const AdInfo&> OnAdLoaded;
    engine::Response<const std::string&, const ErrorInfo&> OnAdLoadFailed;
    engine::Response<const std::string&, const AdInfo&> OnAdClicked;
    engine::Response<const std::string&, const AdInfo&> OnAdExpanded;
    engine::Response<const std::string&, const AdInfo&> OnAdCollapsed;
    engine::Response<const std::string&, const AdInfo&> OnAdRevenuePaid;
};

class AdMediation {
public:
    static constexpr const char* SettingKey = "adMediation";
    virtual ~AdMediation() = default;

    // Start-up. Set the key, the user id and verbose logging before InitializeSdk.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    /// Starts the SDK in the background; OnSdkInitialized follows once, in a later frame. A
    /// second call while starting or started does nothing.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    /// Whether the user agreed to personalised ads. May be called before or after start-up.
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
    virtual bool HasUserConsent() const = 0;
    virtual void SetUserSegment(const std::string& name) = 0;
    /// The height in pixels of an adaptive banner as wide as `widthPixels`.
    virtual float GetAdaptiveBannerHeight(float widthPixels) const = 0;

    /// Creates the banner of an ad unit, hidden; it loads and refreshes by itself.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    /// Starts loading one ad; OnAdLoaded or OnAdLoadFailed follows in a later frame.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    /// Shows the loaded ad: OnAdDisplayed (or OnAdDisplayFailed) and later OnAdHidden follow.
    /// The ad is used up by the show; load the next one.
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                  const std::string& customData = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                const std::string& customData = {}) = 0;

    /// The SDK has started (once per InitializeSdk).
    engine::Response<const SdkConfiguration&> OnSdkInitialized;
    /// Per format. The formats' OnAdRevenuePaid are the SDK's impression reports, to which other
    /// SDKs subscribe (GameAnalytics::SubscribeMediationImpressions).
    FullScreenAdCallbacks Interstitial;
    RewardedAdCallbacks Rewarded;
    BannerAdCallbacks Banner;
};

}  // namespace services
