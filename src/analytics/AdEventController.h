/*
 * Declares the singleton that maps ad revenue and ad status to named analytics events. Its public
 * Send methods choose a name and pass on to one of two private senders, one for CPM values and one
 * for status. The bracket constants are shared by the lookups and the senders, so changing one
 * shifts both alike.
 */
#pragma once
// The library's ad status and CPM bracket events, sent to the app-analytics service through the
// start-up queue. A CPM value is the revenue of one impression × 100000 (US cents per thousand
// impressions); brackets start at 1000, 10000, 50000 and 100000 and end below 250000.

#include <string>
#include <vector>

#include "analytics/AdjustEventHandler.h"
#include "analytics/AppParameter.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/Singleton.h"

namespace analytics {

class AdEventController : public Norra::Toolbox::Singleton<AdEventController> {
public:
    NonOwning<AdjustEventHandler*> adjustEventHandler = nullptr;
    const int ecpm1 = 1;
    // From this constant on, the value is the number in the name times 100, as CPM values are in
    // cents: 10 dollars per thousand impressions is 1000.
    const int ecpm10 = 1000;
    const int ecpm100 = 10000;
    const int ecpm500 = 50000;
    const int ecpm1000 = 100000;
    // Exclusive upper limit of the brackets, the totals and the rewarded-only event alike: a value
    // of 250000 or more sends none of them.
    const int ecpm2500 = 250000;
    const std::string AdNetworkNameKey = "ad_network_name";
    const std::string AdMediumKey = "ad_medium";
    const std::string EcpmKey = "ecpm";

    // Gives the highest bracket alone, where SendEcpmEvent reports the lower ones too.
    std::string GetCpmKey(double ecpm) const;
    std::string GetPaidCpmKey(double ecpm) const;
    void SendEcpmEvent(double ecpm);
    void SendPaidCpmEvents(double ecpm);
    void SendEcpmEventExcludeBanner(double ecpm);
    void SendPaidEcpmEventExcludeBanner(double ecpm);
    void SendPaidEcpmEventOnlyRewarded(double ecpm);
    bool CanSendRewardedOnlyEcpmEvent(double ecpm) const;

    void SendInterstitialLoadEvent(const std::string& adNetworkName, const std::string& interstitialTag);
    void SendInterstitialShowEvent(const std::string& adNetworkName, const std::string& interstitialTag,
                                   const std::vector<Parameter>& parameters);
    void SendInterstitialFailedShowEvent(const std::string& adNetworkName, const std::string& interstitialTag);
    void SendInterstitialClickedEvent(const std::string& adNetworkName, const std::string& interstitialTag);
    void SendRewardedVideoLoadedEvent(const std::string& adNetworkName, const std::string& rewardedVideoTag);
    void SendRewardedVideoDisplayedEvent(const std::string& adNetworkName, const std::string& rewardedVideoTag);
    void SendRewardedVideoFailedShowEvent(const std::string& adNetworkName, const std::string& rewardedVideoTag);
    void SendRewardedVideoClickedEvent(const std::string& adNetworkName, const std::string& rewardedVideoTag);
    void SendRewardedVideoReceivedRewardEvent(const std::string& adNetworkName, const std::string& rewardedVideoTag,
                                              const std::vector<Parameter>& parameters);
    void SendBannerLoadedEvent(const std::string& adNetworkName);
    void SendBannerClickedEvent(const std::string& adNetworkName);

private:
    // Takes the scaled CPM value, not dollars; the dollar revenue is derived inside.
    void SendCpmEvent(const std::string& cpmKey, double ecpm);
    // The tag is a pointer so that null can mean an ad without a medium; it is read during the
    // call and not kept.
    void SendStatusEvent(const std::string& name, const std::string& adNetworkName, const std::string* tag,
                         const std::vector<Parameter>& extra = {});
    // Half-open test: with a lower bound of 1000, 1000 and 249999 pass and 250000 does not. NaN
    // fails the comparison, so it reaches no bracket.
    bool Reached(double ecpm, int lowerBound) const { return ecpm >= lowerBound && ecpm < ecpm2500; }
};

}  // namespace analytics
