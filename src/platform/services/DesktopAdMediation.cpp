/*
 * Simulates an ad SDK on the desktop: it draws load times, fills and revenue at random from the
 * settings and shows its ads through DesktopAdOverlay. Units, found by kind and id, hold the
 * state. Load marks a unit as loading and schedules Loaded, which either reports no fill or stores
 * an ad and marks the unit ready. Show then uses up a full-screen ad, while a banner goes up once
 * it is both ready and asked for. Start-up, load and display reports go through Later, so they
 * don't run inside the call that caused them.
 */
#include "platform/services/DesktopAdMediation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/services/DesktopAdOverlay.h"
#include "platform/services/DesktopDevice.h"

namespace services {

namespace {
constexpr int kNoFill = 204;
constexpr int kAdNotReady = -24;
// Indexed by the numeric value of Kind, so the order here must follow that enumeration.
constexpr const char* kFormats[] = {"BANNER", "INTER", "REWARDED"};

// Builds a path such as "/sdk/adMediation/fill"; the readers below take null as "not set" and keep
// the default without a warning.
const engine::Config::Json* Entry(const char* name) {
    return engine::Config::Find("/sdk/" + std::string(AdMediation::SettingKey) + "/" + name);
}

void Warn(const char* name, const char* expected) {
    engine::Log::Warning(std::string("[DesktopAdMediation] Setting \"") + name + "\" is not " + expected + "; default kept");
}

// A number not below 0.
void ReadSeconds(const char* name, double& value) {
    const auto* entry = Entry(name);
    if (!entry) return;
    // The value is written only after all checks pass, so a bad entry leaves the caller's default
    // as it was.
    if (!entry->is_number() || !std::isfinite(entry->get<double>()) || entry->get<double>() < 0)
        return Warn(name, "a number of seconds from 0 up");
    value = entry->get<double>();
}

// A number or a [min, max] pair, none of it below 0.
void ReadRange(const char* name, double& min, double& max) {
    const auto* entry = Entry(name);
    if (!entry) return;
    auto fine = [](const auto& v) { return v.is_number() && std::isfinite(v.template get<double>()) && v.template get<double>() >= 0; };
    if (fine(*entry)) {
        // Equal bounds make Draw return this number itself, with no random draw.
        min = max = entry->get<double>();
    } else if (entry->is_array() && entry->size() == 2 && fine((*entry)[0]) && fine((*entry)[1])) {
        // The pair may come in either order: [5, 2] is read as min 2, max 5.
        min = std::min((*entry)[0].get<double>(), (*entry)[1].get<double>());
        max = std::max((*entry)[0].get<double>(), (*entry)[1].get<double>());
    } else {
        Warn(name, "a number from 0 up or a [min, max] pair");
    }
}
}  // namespace

DesktopAdSettings DesktopAdSettings::FromConfig() {
    DesktopAdSettings s;
    ReadSeconds("startSeconds", s.startSeconds);
    if (const auto* state = Entry("consentDialogState")) {
        if (state->is_number_integer()) s.consentDialogState = state->get<int>();
        else Warn("consentDialogState", "an integer");
    }
    ReadRange("loadSeconds", s.loadMinSeconds, s.loadMaxSeconds);
    if (const auto* fill = Entry("fill")) {
        // A boolean is the short form of the two extremes: true is rate 1, false is rate 0.
        if (fill->is_boolean()) s.fillRate = fill->get<bool>() ? 1 : 0;
        else if (fill->is_number() && fill->get<double>() >= 0 && fill->get<double>() <= 1) s.fillRate = fill->get<double>();
        else Warn("fill", "true, false or a rate from 0 to 1");
    }
    ReadRange("revenue", s.revenueMinUsd, s.revenueMaxUsd);
    if (const auto* networks = Entry("networks")) {
        std::vector<std::string> names;
        if (networks->is_array())
            for (const auto& n : *networks)
                if (n.is_string() && !n.get<std::string>().empty()) names.push_back(n.get<std::string>());
        // One bad entry rejects the whole list: of ["A", "", "B"] two names remain out of three,
        // so the default stays. An empty list is refused too, because Load picks an index from 0
        // to size - 1.
        if (names.empty() || names.size() != networks->size()) Warn("networks", "a list of names");
        else s.networks = std::move(names);
    }
    ReadSeconds("interstitialCloseSeconds", s.interstitialCloseSeconds);
    ReadSeconds("rewardedSeconds", s.rewardedSeconds);
    ReadSeconds("bannerRetrySeconds", s.bannerRetrySeconds);
    // At least one second between tries, so that a banner without fill does not reload in a tight
    // loop; 0.2 becomes 1.
    s.bannerRetrySeconds = std::max(1.0, s.bannerRetrySeconds);
    if (const auto* link = Entry("clickUrl")) {
        if (link->is_string()) s.clickUrl = link->get<std::string>();
        else Warn("clickUrl", "an address");
    }
    if (const auto* seed = Entry("seed")) {
        if (seed->is_number_unsigned()) s.seed = seed->get<unsigned>();
        else Warn("seed", "a whole number from 0 up");
    }
    return s;
}

// random_ takes its seed from settings_, so settings_ must be declared before it in the class.
// With the same seed, the same sequence of calls draws the same values.
DesktopAdMediation::DesktopAdMediation(DesktopAdSettings settings)
    : DesktopStandIn(AdMediation::SettingKey), settings_(std::move(settings)), random_(settings_.seed) {}

// As an ad network does with a click: the advertised game's store page opens in the browser.
void DesktopAdMediation::OpenClickUrl() const {
    // With an empty address a click is still reported to the listeners, but no browser opens.
    if (!settings_.clickUrl.empty()) engine::Application::OpenURL(settings_.clickUrl);
}

void DesktopAdMediation::Verbose(const std::string& text) const {
    if (verbose_) engine::Log::Info("[DesktopAdMediation] " + text);
}

double DesktopAdMediation::Draw(double min, double max) {
    return max > min ? std::uniform_real_distribution<double>(min, max)(random_) : min;
}

void DesktopAdMediation::InitializeSdk() {
    // Covers both the wait for the start and the time after it, so OnSdkInitialized is raised
    // once.
    if (initialized_ || starting_) return;
    if (sdkKey_.empty()) engine::Log::Warning("[DesktopAdMediation] Starting without an SDK key");
    starting_ = true;
    Later(
        [this] {
            starting_ = false;
            // Set before the report, so that a listener calling InitializeSdk again changes
            // nothing.
            initialized_ = true;
            Verbose("started");
            DesktopAdOverlay::Get();  // built now, so that no ad has to build it when it opens
            OnSdkInitialized(SdkConfiguration{settings_.consentDialogState});
        },
        settings_.startSeconds);
}

float DesktopAdMediation::GetAdaptiveBannerHeight(float widthPixels) const {
    // 50 dp on phones, 90 dp from tablet widths (728 dp) on.
    const float density = DesktopDevice::Current().screenDpi / 160.0f;
    // At 320 dpi the density is 2: 1080 pixels are 540 dp and give 50 * 2 = 100 pixels, while 1456
    // pixels are 728 dp and give 180.
    const float widthDp = widthPixels / density;
    return std::round((widthDp >= 728 ? 90.0f : 50.0f) * density);
}

// Finds the unit or adds it in its initial state. Units are held by pointer, so a returned
// reference stays valid when units_ grows. The same id under two kinds makes two separate units.
DesktopAdMediation::Unit& DesktopAdMediation::UnitOf(Kind kind, const std::string& id) {
    for (auto& u : units_)
        if (u->kind == kind && u->id == id) return *u;
    auto unit = std::make_unique<Unit>();
    unit->kind = kind;
    unit->id = id;
    units_.push_back(std::move(unit));
    return *units_.back();
}

// Unlike UnitOf it adds nothing, so a query about an unknown id leaves the list unchanged.
const DesktopAdMediation::Unit* DesktopAdMediation::FindUnit(Kind kind, const std::string& id) const {
    for (const auto& u : units_)
        if (u->kind == kind && u->id == id) return u.get();
    return nullptr;
}

bool DesktopAdMediation::Ready(Kind kind, const std::string& adUnitId) const {
    const Unit* u = FindUnit(kind, adUnitId);
    return u && u->ready;
}

// Builds the ad with the waterfall that led to it. With filledBy 2 and 900 ms there are three
// responses of 300 ms each: 0 and 1 failed, 2 loaded. Networks after the one that filled are not
// listed.
AdInfo DesktopAdMediation::MakeAd(Kind kind, const std::string& adUnitId, int filledBy, long long latencyMillis) {
    AdInfo ad;
    ad.adUnitIdentifier = adUnitId;
    ad.adFormat = kFormats[static_cast<int>(kind)];
    ad.networkName = settings_.networks[static_cast<size_t>(filledBy)];
    ad.revenue = Draw(settings_.revenueMinUsd, settings_.revenueMaxUsd);
    WaterfallInfo waterfall{"Desktop Waterfall", "Control", latencyMillis, {}};
    for (int i = 0; i <= filledBy; ++i) {  // the networks before the one that filled had none
        NetworkResponseInfo response;
        response.mediatedNetwork = MediatedNetworkInfo{settings_.networks[static_cast<size_t>(i)], "DesktopAdapter", "1.0", "1.0"};
        response.credentials = std::map<std::string, std::string>{{"placement_id", adUnitId + "-" + std::to_string(i)}};
        // Whole-number division, so the parts can add up to less than the total: 1000 ms over
        // three gives 333 each.
        response.latencyMillis = latencyMillis / (filledBy + 1);
        response.adLoadState = i < filledBy ? AdLoadState::FailedToLoad : AdLoadState::AdLoaded;
        if (i < filledBy) response.error = std::make_shared<ErrorInfo>(ErrorInfo{kNoFill, "No Fill", {}});
        waterfall.networkResponses.push_back(std::move(response));
    }
    ad.waterfall = std::move(waterfall);
    return ad;
}

// The counterpart of MakeAd for a failed load: here every network in the settings is listed as
// failed, with an equal share of the latency.
ErrorInfo DesktopAdMediation::MakeNoFill(long long latencyMillis) const {
    ErrorInfo error{kNoFill, "No Fill", WaterfallInfo{"Desktop Waterfall", "Control", latencyMillis, {}}};
    const auto count = static_cast<long long>(settings_.networks.size());
    for (const std::string& network : settings_.networks) {
        NetworkResponseInfo response;
        response.mediatedNetwork = MediatedNetworkInfo{network, "DesktopAdapter", "1.0", "1.0"};
        response.adLoadState = AdLoadState::FailedToLoad;
        response.latencyMillis = latencyMillis / count;
        response.error = std::make_shared<ErrorInfo>(ErrorInfo{kNoFill, "No Fill", {}});
        error.waterfall->networkResponses.push_back(std::move(response));
    }
    return error;
}

void DesktopAdMediation::Load(Kind kind, const std::string& adUnitId) {
    Unit& unit = UnitOf(kind, adUnitId);
    if (unit.loading || unit.ready) return;  // one ad per unit at a time
    unit.loading = true;
    const double latency = Draw(settings_.loadMinSeconds, settings_.loadMaxSeconds);
    // The draw is from 0 up to but not including 1, so rate 1 always fills and rate 0 never does;
    // at 0.25 a draw of 0.2 fills.
    const bool fills = std::uniform_real_distribution<double>(0, 1)(random_) < settings_.fillRate;
    const int filledBy = std::uniform_int_distribution<int>(0, static_cast<int>(settings_.networks.size()) - 1)(random_);
    // The outcome is settled here and carried by value, the id as a copy because the caller's
    // string may be gone when the delay ends.
    Later([this, kind, adUnitId, latency, fills, filledBy] { Loaded(kind, adUnitId, latency, fills, filledBy); }, latency);
}

void DesktopAdMediation::Loaded(Kind kind, const std::string& adUnitId, double latency, bool fills, int filledBy) {
    Unit& unit = UnitOf(kind, adUnitId);
    // Cleared before the reports, since Load ignores a unit that is still loading and a listener
    // may ask for a new load from the failure callback.
    unit.loading = false;
    const auto millis = static_cast<long long>(std::llround(latency * 1000));
    if (!fills) {
        const ErrorInfo error = MakeNoFill(millis);
        if (kind == Kind::Banner) {
            Banner.OnAdLoadFailed(adUnitId, error);
            // Banners retry by themselves; for the full-screen formats the next load is left to
            // the caller. If a listener has already started one, this retry finds the unit loading
            // and does nothing.
            Later([this, adUnitId] { Load(Kind::Banner, adUnitId); }, settings_.bannerRetrySeconds);
        } else {
            FullScreen(kind).OnAdLoadFailed(adUnitId, error);
        }
        return;
    }
    // Set before OnAdLoaded, so a listener can show the ad straight from that callback.
    unit.ready = true;
    unit.ad = MakeAd(kind, adUnitId, filledBy, millis);
    // The listeners get a copy, because what they call may change the unit while the report runs.
    const AdInfo ad = unit.ad;
    if (kind != Kind::Banner) return FullScreen(kind).OnAdLoaded(adUnitId, ad);
    Banner.OnAdLoaded(adUnitId, ad);
    if (const Unit* banner = FindUnit(Kind::Banner, adUnitId); banner && banner->shown) ShowBannerAd(*banner);
}

void DesktopAdMediation::Show(Kind kind, const std::string& adUnitId, const std::string& placement) {
    Unit& unit = UnitOf(kind, adUnitId);
    AdInfo ad = unit.ad;
    // Filled in again because a unit that never loaded has an empty ad, and the failure report
    // below still needs its id and format.
    ad.adUnitIdentifier = adUnitId;
    ad.adFormat = kFormats[static_cast<int>(kind)];
    ad.placement = placement;
    DesktopAdOverlay* overlay = unit.ready ? DesktopAdOverlay::Get() : nullptr;
    // When another full-screen ad is open, the unit stays ready, so its loaded ad can be shown
    // later.
    if (!overlay || overlay->IsFullScreenShown()) {
        Later([this, kind, adUnitId, ad] { FullScreen(kind).OnAdDisplayFailed(adUnitId, ErrorInfo{kAdNotReady, "Ad not ready", {}}, ad); });
        return;
    }
    // From here Load accepts the unit again and may replace unit.ad while this ad is still open;
    // the callbacks below therefore hold their own copy.
    unit.ready = false;  // used up by the show
    Verbose(std::string(ad.adFormat) + " " + adUnitId + " shown at " + placement);
    DesktopAdOverlay::FullScreenAd shown;
    shown.format = kind == Kind::Rewarded ? DesktopAdOverlay::Format::Rewarded : DesktopAdOverlay::Format::Interstitial;
    shown.network = ad.networkName;
    shown.seconds = static_cast<float>(kind == Kind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialCloseSeconds);
    shown.onClicked = Guarded([this, kind, adUnitId, ad] {
        OpenClickUrl();
        FullScreen(kind).OnAdClicked(adUnitId, ad);
    });
    shown.onClosed = Guarded([this, kind, adUnitId, ad] { FullScreen(kind).OnAdHidden(adUnitId, ad); });
    if (kind == Kind::Rewarded)
        shown.onCountdownDone = Guarded([this, adUnitId, ad] { Rewarded.OnAdReceivedReward(adUnitId, Reward{"reward", 1}, ad); });
    overlay->ShowFullScreen(std::move(shown));
    // One task raises both reports, which keeps the revenue after OnAdDisplayed.
    Later([this, kind, adUnitId, ad] {
        FullScreen(kind).OnAdDisplayed(adUnitId, ad);
        FullScreen(kind).OnAdRevenuePaid(adUnitId, ad);
    });
}

// The position is not used here. The banner stays off screen until ShowBanner has been called and
// an ad has loaded, in whichever order.
void DesktopAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition) {
    Verbose("banner " + adUnitId + " created");
    Load(Kind::Banner, adUnitId);
}

void DesktopAdMediation::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
    // UnitOf adds the unit if needed without loading it, so parameters can be set before
    // CreateBanner.
    auto& extras = UnitOf(Kind::Banner, adUnitId).extras;
    for (auto& [k, v] : extras)
        if (k == key) return void(v = value);
    extras.emplace_back(key, value);
}

// An unknown unit, a missing key and a stored empty value all give the same empty text.
std::string DesktopAdMediation::BannerExtraParameter(const std::string& adUnitId, const std::string& key) const {
    if (const Unit* u = FindUnit(Kind::Banner, adUnitId))
        for (const auto& [k, v] : u->extras)
            if (k == key) return v;
    return {};
}

void DesktopAdMediation::ShowBanner(const std::string& adUnitId) {
    Unit& unit = UnitOf(Kind::Banner, adUnitId);
    if (unit.shown) return;
    Verbose("banner " + adUnitId + " shown");
    // Remembered even without an ad: Loaded looks at this flag and puts the banner up when one
    // arrives.
    unit.shown = true;
    if (unit.ready) ShowBannerAd(unit);
}

// Expects a unit whose ad is loaded. Each call that gets an overlay reports the ad's revenue once,
// in a later frame.
void DesktopAdMediation::ShowBannerAd(const Unit& unit) {
    DesktopAdOverlay* overlay = DesktopAdOverlay::Get();
    if (!overlay) return;
    const std::string adUnitId = unit.id;
    const AdInfo ad = unit.ad;
    overlay->ShowBanner(ad.networkName, Guarded([this, adUnitId, ad] {
        OpenClickUrl();
        Banner.OnAdClicked(adUnitId, ad);
    }));
    Later([this, adUnitId, ad] { Banner.OnAdRevenuePaid(adUnitId, ad); });
}

void DesktopAdMediation::HideBanner(const std::string& adUnitId) {
    Verbose("banner " + adUnitId + " hidden");
    // Also keeps a load still under way from putting the banner up when it finishes.
    UnitOf(Kind::Banner, adUnitId).shown = false;
    if (DesktopAdOverlay* overlay = DesktopAdOverlay::Find()) overlay->HideBanner();
}

}  // namespace services
