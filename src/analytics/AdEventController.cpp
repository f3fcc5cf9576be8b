/*
 * Turns ad revenue and ad status into Firebase events. The CPM methods test a value against the
 * bracket bounds or the common upper limit, choose event names and end in SendCpmEvent, which
 * sends at once when app analytics is ready and otherwise queues the event with
 * BaseEventController. The status methods end in SendStatusEvent, which hands its event to
 * EventSender without checking readiness here. The Get methods return one name, while the bracket
 * Send methods send one event for each bracket reached.
 */
#include "analytics/AdEventController.h"

#include <array>

#include "analytics/AnalyticsEnums.h"
#include "analytics/BaseEventController.h"
#include "analytics/EventSender.h"
#include "platform/engine/Log.h"

namespace analytics {

namespace {
// The order matters: entry i belongs to bounds[i] in the methods below, so both lists must keep
// the same length and rise together.
constexpr std::array<CpmKey, 4> kCpmBrackets{CpmKey::newCPMgreaterthan10, CpmKey::newCPMgreaterthan100,
                                             CpmKey::newCPMgreaterthan500, CpmKey::newCPMgreaterthan1000};
constexpr std::array<PaidCpmKey, 4> kPaidBrackets{PaidCpmKey::paidCPMgreaterthan10, PaidCpmKey::paidCPMgreaterthan100,
                                                  PaidCpmKey::paidCPMgreaterthan500, PaidCpmKey::paidCPMgreaterthan1000};
}  // namespace

// Each bracket reached overwrites the one before, so the highest wins: 12000 passes 1000 and 10000
// and gives newCPMgreaterthan100. Below 1000, and from 250000 on, the result is empty.
std::string AdEventController::GetCpmKey(double ecpm) const {
    const int bounds[] = {ecpm10, ecpm100, ecpm500, ecpm1000};
    std::string key;
    for (size_t i = 0; i < kCpmBrackets.size(); ++i)
        if (Reached(ecpm, bounds[i])) key = NameOf(kCpmBrackets[i]);
    return key;
}

// Same selection with the paid names: 60000 gives paidCPMgreaterthan500.
std::string AdEventController::GetPaidCpmKey(double ecpm) const {
    const int bounds[] = {ecpm10, ecpm100, ecpm500, ecpm1000};
    std::string key;
    for (size_t i = 0; i < kPaidBrackets.size(); ++i)
        if (Reached(ecpm, bounds[i])) key = NameOf(kPaidBrackets[i]);
    return key;
}

// Cumulative, unlike GetCpmKey: 60000 sends newCPMgreaterthan10, newCPMgreaterthan100 and
// newCPMgreaterthan500, all with the same value. Below 1000 nothing is sent.
void AdEventController::SendEcpmEvent(double ecpm) {
    const int bounds[] = {ecpm10, ecpm100, ecpm500, ecpm1000};
    for (size_t i = 0; i < kCpmBrackets.size(); ++i)
        if (Reached(ecpm, bounds[i])) SendCpmEvent(std::string(NameOf(kCpmBrackets[i])), ecpm);
}

// Lower bounds are inclusive, so exactly 100000 sends all four paid events.
void AdEventController::SendPaidCpmEvents(double ecpm) {
    const int bounds[] = {ecpm10, ecpm100, ecpm500, ecpm1000};
    for (size_t i = 0; i < kPaidBrackets.size(); ++i)
        if (Reached(ecpm, bounds[i])) SendCpmEvent(std::string(NameOf(kPaidBrackets[i])), ecpm);
}

// Has no lower bound, so a value under the first bracket, such as 300, is still sent; 250000 and
// above is dropped. Nothing here knows the ad format, so leaving banners out is up to the caller.
void AdEventController::SendEcpmEventExcludeBanner(double ecpm) {
    if (ecpm < ecpm2500) SendCpmEvent(std::string(NameOf(CpmKey::AdRevenue_Total)), ecpm);
}

void AdEventController::SendPaidEcpmEventExcludeBanner(double ecpm) {
    if (ecpm < ecpm2500) SendCpmEvent(std::string(NameOf(PaidCpmKey::paid_adrevenue_total_exclude_banner)), ecpm);
}

void AdEventController::SendPaidEcpmEventOnlyRewarded(double ecpm) {
    if (CanSendRewardedOnlyEcpmEvent(ecpm)) SendCpmEvent(std::string(NameOf(PaidCpmKey::paid_CPM10_rewardedad)), ecpm);
}

// Both ends are exclusive: 1000 itself does not qualify, although it does reach the first bracket
// in Reached, while 1001 does.
bool AdEventController::CanSendRewardedOnlyEcpmEvent(double ecpm) const { return ecpm > ecpm10 && ecpm < ecpm2500; }

void AdEventController::SendCpmEvent(const std::string& cpmKey, double ecpm) {
    // Undoes the factor in the CPM value: 2500 is reported as 0.025 dollars.
    const double revenueUsd = ecpm / 100000;
    // Everything is captured by value because the lambda may run from the queue long after this
    // call has returned.
    auto send = [cpmKey, revenueUsd, ecpm] {
        EventSender::LogFirebaseParametricEvent(cpmKey, {TextParameter("currency", "USD"),
                                                         DoubleParameter("value", revenueUsd),
                                                         DoubleParameter("ecpm", ecpm)});
    };
    if (EventSender::IsAppAnalyticsReady()) {
        send();
        return;
    }
    if (auto* controller = BaseEventController::Instance()) {
        // The queued entry does not test readiness again when it runs, so the queue should be
        // drained once app analytics is ready and not earlier.
        controller->FirebaseEventQueue.push_back([cpmKey, send] {
            engine::Log::Info("Event Dequeue: " + cpmKey);
            send();
        });
    } else {
        engine::Log::Error("[AdEventController] No BaseEventController to queue " + cpmKey + "; it is lost");
    }
}

void AdEventController::SendStatusEvent(const std::string& name, const std::string& adNetworkName, const std::string* tag,
                                        const std::vector<Parameter>& extra) {
    std::vector<Parameter> parameters{TextParameter(AdNetworkNameKey, adNetworkName)};
    // A null tag leaves the medium parameter out altogether instead of sending it empty; the
    // banner events use this.
    if (tag) parameters.push_back(TextParameter(AdMediumKey, *tag));
    // Extra parameters follow the network and medium; the interstitial show and the rewarded
    // completion pass them.
    parameters.insert(parameters.end(), extra.begin(), extra.end());
    EventSender::LogFirebaseParametricEvent(name, std::move(parameters));
}

void AdEventController::SendInterstitialLoadEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(InterstitialAdStatus::interstitial_loaded)), n, &tag);
}
void AdEventController::SendInterstitialShowEvent(const std::string& n, const std::string& tag,
                                                  const std::vector<Parameter>& parameters) {
    SendStatusEvent(std::string(NameOf(InterstitialAdStatus::interstitial_show)), n, &tag, parameters);
}
void AdEventController::SendInterstitialFailedShowEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(InterstitialAdStatus::interstitial_failed_show)), n, &tag);
}
void AdEventController::SendInterstitialClickedEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(InterstitialAdStatus::interstitial_click)), n, &tag);
}
void AdEventController::SendRewardedVideoLoadedEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(RewardedVideoStatus::rewarded_ad_loaded)), n, &tag);
}
void AdEventController::SendRewardedVideoDisplayedEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(RewardedVideoStatus::rewarded_ad_show)), n, &tag);
}
void AdEventController::SendRewardedVideoFailedShowEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(RewardedVideoStatus::rewarded_ad_failed_show)), n, &tag);
}
void AdEventController::SendRewardedVideoClickedEvent(const std::string& n, const std::string& tag) {
    SendStatusEvent(std::string(NameOf(RewardedVideoStatus::rewarded_ad_click)), n, &tag);
}
// A received reward is reported under the name rewarded_ad_complete.
void AdEventController::SendRewardedVideoReceivedRewardEvent(const std::string& n, const std::string& tag,
                                                             const std::vector<Parameter>& parameters) {
    SendStatusEvent(std::string(NameOf(RewardedVideoStatus::rewarded_ad_complete)), n, &tag, parameters);
}
void AdEventController::SendBannerLoadedEvent(const std::string& n) {
    SendStatusEvent(std::string(NameOf(BannerAdStatus::banner_loaded)), n, nullptr);
}
void AdEventController::SendBannerClickedEvent(const std::string& n) {
    SendStatusEvent(std::string(NameOf(BannerAdStatus::banner_click)), n, nullptr);
}

}  // namespace analytics
