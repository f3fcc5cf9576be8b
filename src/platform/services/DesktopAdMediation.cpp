#include "platform/services/DesktopAdMediation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/services/DesktopAdOverlay.h"

namespace services {

namespace {
constexpr int kNoFill = 204;
constexpr int kAdNotReady = -24;

engine::Routine After(double seconds, std::weak_ptr<DesktopAdMediation*> alive,
                      std::function<void(DesktopAdMediation&)> work) {
    if (seconds > 0) {
        auto wait = engine::WaitSecondsRealtime(static_cast<float>(seconds));
        co_await wait;
    } else {
        auto wait = engine::NextFrame();
        co_await wait;
    }
    if (auto self = alive.lock()) work(**self);
}

// A number of seconds or a [min, max] pair, none of it below 0.
void ReadRange(const char* pointer, double& min, double& max) {
    const auto* value = engine::Config::Find(pointer);
    if (!value) return;
    if (value->is_number()) {
        min = max = value->get<double>();
    } else if (value->is_array() && value->size() == 2 && (*value)[0].is_number() && (*value)[1].is_number()) {
        min = (*value)[0].get<double>();
        max = (*value)[1].get<double>();
    } else {
        engine::Log::Warning(std::string("[DesktopAds] ") + pointer + " is neither a number nor [min, max]; default kept");
        return;
    }
    if (min > max) std::swap(min, max);
}

double NonNegative(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

const char* FormatName(int kind) {
    static const char* names[] = {"BANNER", "INTER", "REWARDED"};
    return names[kind];
}
}  // namespace

DesktopAdSettings DesktopAdSettings::FromConfig() {
    using engine::Config;
    DesktopAdSettings s;
    s.sdkStartSeconds = NonNegative(Config::Get<double>("/ads/desktop/sdkStartSeconds", s.sdkStartSeconds));
    s.consentDialogState = Config::Get<int>("/ads/desktop/consentDialogState", s.consentDialogState);
    ReadRange("/ads/desktop/loadLatencySeconds", s.loadLatencyMinSeconds, s.loadLatencyMaxSeconds);
    s.loadLatencyMinSeconds = NonNegative(s.loadLatencyMinSeconds);
    s.loadLatencyMaxSeconds = NonNegative(s.loadLatencyMaxSeconds);
    s.fillRate = std::clamp(Config::Get<double>("/ads/desktop/fillRate", s.fillRate), 0.0, 1.0);
    if (!std::isfinite(s.fillRate)) s.fillRate = 0;
    ReadRange("/ads/desktop/revenueUsd", s.revenueMinUsd, s.revenueMaxUsd);
    s.revenueMinUsd = NonNegative(s.revenueMinUsd);
    s.revenueMaxUsd = NonNegative(s.revenueMaxUsd);
    auto networks = Config::Get<std::vector<std::string>>("/ads/desktop/networks", s.networks);
    if (!networks.empty()) s.networks = std::move(networks);
    s.interstitialCloseSeconds =
        NonNegative(Config::Get<double>("/ads/desktop/interstitialCloseSeconds", s.interstitialCloseSeconds));
    s.rewardedSeconds = NonNegative(Config::Get<double>("/ads/desktop/rewardedSeconds", s.rewardedSeconds));
    s.bannerRetrySeconds = std::max(1.0, NonNegative(Config::Get<double>("/ads/desktop/bannerRetrySeconds", s.bannerRetrySeconds)));
    s.seed = Config::Get<unsigned>("/ads/desktop/seed", s.seed);
    return s;
}

DesktopAdMediation::DesktopAdMediation(DesktopAdSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), alive_(std::make_shared<DesktopAdMediation*>(this)) {}

DesktopAdMediation::~DesktopAdMediation() = default;

void DesktopAdMediation::Later(double seconds, std::function<void(DesktopAdMediation&)> work) {
    engine::World::Current().StartRoutine(After(seconds, alive_, std::move(work)));
}

double DesktopAdMediation::Draw(double min, double max) {
    return max > min ? std::uniform_real_distribution<double>(min, max)(random_) : min;
}

void DesktopAdMediation::InitializeSdk() {
    if (initialized_ || starting_) return;
    starting_ = true;
    Later(settings_.sdkStartSeconds, [](DesktopAdMediation& self) {
        self.starting_ = false;
        self.initialized_ = true;
        DesktopAdOverlay::Get();  // built now, so the first ad opens without building anything
        SdkConfiguration configuration;
        configuration.consentDialogState = self.settings_.consentDialogState;
        self.OnSdkInitializedEvent.Invoke(configuration);
    });
}

float DesktopAdMediation::GetAdaptiveBannerHeight(float widthPixels) const {
    const float density = std::max(1.0f, engine::Screen::Dpi() / 160.0f);
    return widthPixels / density >= 728 ? 90 * density : 50 * density;
}

DesktopAdMediation::Unit& DesktopAdMediation::UnitOf(Kind kind, const std::string& id) {
    for (auto& u : units_)
        if (u->kind == kind && u->id == id) return *u;
    auto unit = std::make_unique<Unit>();
    unit->kind = kind;
    unit->id = id;
    units_.push_back(std::move(unit));
    return *units_.back();
}

const DesktopAdMediation::Unit* DesktopAdMediation::FindUnit(Kind kind, const std::string& id) const {
    for (const auto& u : units_)
        if (u->kind == kind && u->id == id) return u.get();
    return nullptr;
}

AdCallbacks& DesktopAdMediation::CallbacksOf(Kind kind) {
    return kind == Kind::Banner ? Banner : kind == Kind::Interstitial ? Interstitial : Rewarded;
}

bool DesktopAdMediation::Ready(Kind kind, const std::string& unit) const {
    const Unit* u = FindUnit(kind, unit);
    return u && u->ready;
}

AdInfo DesktopAdMediation::MakeAd(Kind kind, const std::string& unit, int filledBy, std::int64_t latencyMillis) {
    AdInfo ad;
    ad.adUnitIdentifier = unit;
    ad.adFormat = FormatName(static_cast<int>(kind));
    ad.networkName = settings_.networks[static_cast<size_t>(filledBy)];
    ad.networkPlacement = "desktop-" + std::string(ad.adFormat);
    ad.creativeIdentifier = "orbit-pop-house-01";
    ad.revenue = Draw(settings_.revenueMinUsd, settings_.revenueMaxUsd);
    ad.revenuePrecision = "exact";
    ads::WaterfallInfo waterfall;
    waterfall.name = "Desktop Waterfall";
    waterfall.testName = "Control";
    waterfall.latencyMillis = latencyMillis;
    for (int i = 0; i <= filledBy; ++i) {
        ads::NetworkResponseInfo response;
        response.mediatedNetwork = ads::MediatedNetworkInfo{settings_.networks[static_cast<size_t>(i)], "DesktopAdapter",
                                                            "1.0.0", "1.0.0"};
        response.credentials = std::map<std::string, std::string>{{"placement_id", unit + "-" + std::to_string(i)}};
        response.latencyMillis = latencyMillis / (filledBy + 1);
        if (i < filledBy) {
            response.adLoadState = ads::AdLoadState::FailedToLoad;
            response.error = std::make_shared<ErrorInfo>(ErrorInfo{kNoFill, "No Fill", kNoFill, "No ad to show", {}});
        } else {
            response.adLoadState = ads::AdLoadState::AdLoaded;
        }
        waterfall.networkResponses.push_back(std::move(response));
    }
    ad.waterfallInfo = std::move(waterfall);
    return ad;
}

ErrorInfo DesktopAdMediation::MakeNoFill(std::int64_t latencyMillis) {
    ErrorInfo error{kNoFill, "No Fill", 0, "", ads::WaterfallInfo{"Desktop Waterfall", "Control", latencyMillis, {}}};
    for (size_t i = 0; i < settings_.networks.size(); ++i) {
        ads::NetworkResponseInfo response;
        response.mediatedNetwork = ads::MediatedNetworkInfo{settings_.networks[i], "DesktopAdapter", "1.0.0", "1.0.0"};
        response.adLoadState = ads::AdLoadState::FailedToLoad;
        response.latencyMillis = latencyMillis / static_cast<std::int64_t>(settings_.networks.size());
        response.error = std::make_shared<ErrorInfo>(ErrorInfo{kNoFill, "No Fill", kNoFill, "No ad to show", {}});
        error.waterfallInfo->networkResponses.push_back(std::move(response));
    }
    return error;
}

void DesktopAdMediation::Load(Kind kind, const std::string& unitId) {
    Unit& unit = UnitOf(kind, unitId);
    if (unit.loading || unit.ready) return;  // one ad per unit at a time, as the SDK keeps it
    unit.loading = true;
    const double latency = Draw(settings_.loadLatencyMinSeconds, settings_.loadLatencyMaxSeconds);
    const bool fills = std::uniform_real_distribution<double>(0, 1)(random_) < settings_.fillRate;
    const int filledBy = std::uniform_int_distribution<int>(0, static_cast<int>(settings_.networks.size()) - 1)(random_);
    Later(latency, [kind, unitId, latency, fills, filledBy](DesktopAdMediation& self) {
        Unit& u = self.UnitOf(kind, unitId);
        u.loading = false;
        const auto millis = static_cast<std::int64_t>(std::llround(latency * 1000));
        AdCallbacks& callbacks = self.CallbacksOf(kind);
        if (!fills) {
            const ErrorInfo error = self.MakeNoFill(millis);
            callbacks.OnAdLoadFailedEvent.Invoke(unitId, error);
            if (kind == Kind::Banner)  // banners retry by themselves
                self.Later(self.settings_.bannerRetrySeconds, [kind, unitId](DesktopAdMediation& s) { s.Load(kind, unitId); });
            return;
        }
        u.ready = true;
        u.ad = self.MakeAd(kind, unitId, filledBy, millis);
        const AdInfo ad = u.ad;
        callbacks.OnAdLoadedEvent.Invoke(unitId, ad);
        if (kind == Kind::Banner && self.UnitOf(kind, unitId).shown) self.ShowBannerAd(self.UnitOf(kind, unitId));
    });
}

void DesktopAdMediation::Show(Kind kind, const std::string& unitId, const std::string& placement) {
    Unit& unit = UnitOf(kind, unitId);
    DesktopAdOverlay* overlay = unit.ready ? DesktopAdOverlay::Get() : nullptr;
    if (!overlay || overlay->IsFullScreenShown()) {
        AdInfo ad = unit.ad;
        ad.adUnitIdentifier = unitId;
        ad.placement = placement;
        Later(0, [kind, unitId, ad](DesktopAdMediation& self) {
            self.CallbacksOf(kind).OnAdDisplayFailedEvent.Invoke(unitId, ErrorInfo{kAdNotReady, "Ad not ready", 0, "", {}}, ad);
        });
        return;
    }
    unit.ready = false;
    unit.ad.placement = placement;
    const AdInfo ad = unit.ad;
    DesktopAdOverlay::FullScreenAd shown;
    shown.format = kind == Kind::Rewarded ? DesktopAdOverlay::Format::Rewarded : DesktopAdOverlay::Format::Interstitial;
    shown.network = ad.networkName;
    shown.seconds = static_cast<float>(kind == Kind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialCloseSeconds);
    std::weak_ptr<DesktopAdMediation*> alive = alive_;
    auto call = [alive](auto&& f) {
        return [alive, f] {
            if (auto self = alive.lock()) f(**self);
        };
    };
    shown.onClicked = call([kind, unitId, ad](DesktopAdMediation& self) { self.CallbacksOf(kind).OnAdClickedEvent.Invoke(unitId, ad); });
    shown.onClosed = call([kind, unitId, ad](DesktopAdMediation& self) { self.CallbacksOf(kind).OnAdHiddenEvent.Invoke(unitId, ad); });
    if (kind == Kind::Rewarded)
        shown.onCountdownDone = call([unitId, ad](DesktopAdMediation& self) {
            self.Rewarded.OnAdReceivedRewardEvent.Invoke(unitId, Reward{"reward", 1}, ad);
        });
    overlay->ShowFullScreen(std::move(shown));
    Later(0, [kind, unitId, ad](DesktopAdMediation& self) {
        AdCallbacks& callbacks = self.CallbacksOf(kind);
        callbacks.OnAdDisplayedEvent.Invoke(unitId, ad);
        callbacks.OnAdRevenuePaidEvent.Invoke(unitId, ad);
    });
}

void DesktopAdMediation::CreateBanner(const std::string& unitId, BannerPosition) {
    UnitOf(Kind::Banner, unitId);
    Load(Kind::Banner, unitId);
}

void DesktopAdMediation::SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                                 const std::string& value) {
    auto& extras = UnitOf(Kind::Banner, unitId).extras;
    for (auto& [k, v] : extras)
        if (k == key) return void(v = value);
    extras.emplace_back(key, value);
}

std::string DesktopAdMediation::BannerExtraParameter(const std::string& unitId, const std::string& key) const {
    if (const Unit* u = FindUnit(Kind::Banner, unitId))
        for (const auto& [k, v] : u->extras)
            if (k == key) return v;
    return {};
}

void DesktopAdMediation::ShowBanner(const std::string& unitId) {
    Unit& unit = UnitOf(Kind::Banner, unitId);
    if (unit.shown) return;
    unit.shown = true;
    if (unit.ready) ShowBannerAd(unit);
}

void DesktopAdMediation::ShowBannerAd(Unit& unit) {
    DesktopAdOverlay* overlay = DesktopAdOverlay::Get();
    if (!overlay) return;
    const std::string unitId = unit.id;
    const AdInfo ad = unit.ad;
    std::weak_ptr<DesktopAdMediation*> alive = alive_;
    overlay->ShowBanner(ad.networkName, [alive, unitId, ad] {
        if (auto self = alive.lock()) (*self)->Banner.OnAdClickedEvent.Invoke(unitId, ad);
    });
    Later(0, [unitId, ad](DesktopAdMediation& self) { self.Banner.OnAdRevenuePaidEvent.Invoke(unitId, ad); });
}

void DesktopAdMediation::HideBanner(const std::string& unitId) {
    UnitOf(Kind::Banner, unitId).shown = false;
    if (DesktopAdOverlay* overlay = DesktopAdOverlay::Find()) overlay->HideBanner();
}

}  // namespace services
