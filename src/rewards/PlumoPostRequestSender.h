#pragma once
// Turns play events of a companion user into reward reports: one HTTPS POST each, its body the
// encrypted PostRequestBody, to the endpoint of PlumoPostRequestData, accepted only from a server
// with the pinned key. Before each report the companion app must still be installed and a user id
// known; the country, a VPN on the active network and a detected cheat travel in the report.
//
// A report that does not arrive for a transport reason (no connection, no answer in time, a
// server error) waits in the outbox in the data folder and is sent again, with the same body and
// eventValidationId, after 2, 4, ... 64 s; a report the server answered with a refusal is not.
// A host whose key was refused gets nothing more in this run: reports for it wait.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/NonOwning.h"
#include "state/AdvertisementInfo.h"
#include "state/PurchaseInfo.h"
#include "platform/engine/Routine.h"
#include "platform/net/HttpClient.h"
#include "state/PlayerTokenData.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"
#include "rewards/PlumoPostRequestData.h"
#include "rewards/PlumoUser.h"
#include "rewards/ReportOutbox.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/Singleton.h"

namespace rewards {

class PlumoPostRequestSender : public Norra::Toolbox::Singleton<PlumoPostRequestSender> {
public:
    std::string androidOfferKeyId;
    std::string iosOfferKeyId;
    NonOwning<ads::AdvertisementInfo*> interstitialAdsInfo = nullptr;
    NonOwning<ads::AdvertisementInfo*> rewardedAdsInfo = nullptr;
    NonOwning<analytics::PurchaseInfo*> purchaseInfo = nullptr;
    NonOwning<PlumoUser*> plumoUser = nullptr;
    NonOwning<PlayerTokenData*> playerTokenData = nullptr;
    NonOwning<PlumoPostRequestData*> plumoPostRequestData = nullptr;
    engine::Ref<PlumoNativeAndroidCodeHelper> plumoNativeAndroidCodeHelper;
    NonOwning<Norra::Toolbox::GameEvent*> onUserTypeChange = nullptr;

    // The companion package identifier (the same setting as the bridge's).
    static std::string PlumoAppPackageName() { return PlumoNativeAndroidCodeHelper::PlumoAppPackageName(); }

    /// Main thread (a scene listener). Starts a country lookup, takes the offer id and, when the
    /// companion is installed, marks the player play-to-earn and copies the stored identity: the
    /// copies are what later reports send.
    void InitAndroid();
    void InitIOS() {}
    // The saved token type becomes play_to_earn, raising onUserTypeChange, unless it is already.
    void OnPlumoUserTypeChange();
    // Sets the saved cheat flag; every later report carries it.
    void OnCheatDetected();

    // "ad" reports of the last rewarded and interstitial ads (network, format, unit, revenue).
    void SendRewardedPostRequest();
    void SendInterstitialPostRequest();
    // "iap" with the last purchase's amount, currency and item id.
    void SendIapPostRequest();
    // "level" with the level id read as a decimal number; a text that is no number sends nothing.
    void SendLevelPostRequest(const std::string& levelId);
    // A report of any event type with a value and an extra text.
    void SendPostRequest(const std::string& eventType, float eventValue, const std::string& extraValue);

    bool HasPlumoApp() const { return hasPlumoApp; }
    const std::string& OfferKeyId() const { return offerKeyId; }
    const std::string& UserKeyId() const { return userKeyId; }
    const std::string& DeviceKeyId() const { return deviceKeyId; }
    const std::string& Country() const { return country; }

    // The IP echo's answer when it is an IPv4 or IPv6 address and nothing else.
    static std::optional<std::string> IpAddressOf(std::string_view reply);
    // Country codes are short letter codes ("DE", "USA").
    static bool IsCountryCode(const std::string& code);

    // Most reports kept while undeliverable; read when the outbox is first used.
    std::size_t outboxCapacity = ReportOutbox::kDefaultCapacity;
    // A report without an answer in this time waits in the outbox.
    double reportTimeoutSeconds = 30;
    /// Main thread. The outbox ("report-outbox.json" in the data folder), read on first use.
    ReportOutbox& Outbox();

protected:
    bool hasPlumoApp = false;
    std::string offerKeyId;
    std::string userKeyId;
    std::string deviceKeyId;
    std::string country;
    bool vpnConnectionStatus = false;

    // The gates, then the upload.
    void SendPostRequest(const std::string& eventType, float eventValue, double revenue, const std::string& adSource,
                         const std::string& adType, const std::string& adUnitID, const std::string& currency,
                         const std::string& extraValue);

private:
    struct Report {
        std::string eventType;
        float eventValue;
        double revenue;
        std::string adSource, adType, adUnitID, currency, extraValue;
    };
    // What became of one POST of a report.
    enum class Delivery { Delivered, Refused, KeyRefused, Unreachable };

    void SendAdPostRequest(const ads::AdvertisementInfo* info);
    engine::Routine Upload(Report report);
    // Posts `body` to `uri` with the pinned-key check; nothing (and a logged error) when the
    // request cannot be made.
    std::shared_ptr<net::HttpOperation> Post(const std::string& uri, const std::string& body);
    // Judges a result, bars a host whose key was refused and logs what happened.
    Delivery Judge(const std::string& uri, const net::HttpResult& result);
    void Wait(WaitingReport report);
    engine::Routine SendWaiting();

    std::unique_ptr<ReportOutbox> outbox_;
    std::set<std::string> barredHosts_;  // scheme, host and port of servers whose key was refused
    bool sendingWaiting_ = false;
    engine::Routine SetCountry();
    void StartCountryLookup();
};

}  // namespace rewards
