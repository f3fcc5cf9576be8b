#pragma once
// Turns play events of a companion user into reward reports: one HTTPS POST each, its body the
// encrypted PostRequestBody, to the endpoint of PlumoPostRequestData, accepted only from a server
// with the pinned key. Fire and forget: nothing is queued, retried or read back. Before each
// report the companion app must still be installed and a user id known; the country, a VPN on
// the active network and a detected cheat travel in the report.

#include <string>

#include "state/AdvertisementInfo.h"
#include "state/PurchaseInfo.h"
#include "platform/engine/Routine.h"
#include "state/PlayerTokenData.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"
#include "rewards/PlumoPostRequestData.h"
#include "rewards/PlumoUser.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/Singleton.h"

namespace rewards {

class PlumoPostRequestSender : public Norra::Toolbox::Singleton<PlumoPostRequestSender> {
public:
    std::string androidOfferKeyId;
    std::string iosOfferKeyId;
    ads::AdvertisementInfo* interstitialAdsInfo = nullptr;
    ads::AdvertisementInfo* rewardedAdsInfo = nullptr;
    analytics::PurchaseInfo* purchaseInfo = nullptr;
    PlumoUser* plumoUser = nullptr;
    PlayerTokenData* playerTokenData = nullptr;
    PlumoPostRequestData* plumoPostRequestData = nullptr;
    engine::Ref<PlumoNativeAndroidCodeHelper> plumoNativeAndroidCodeHelper;
    Norra::Toolbox::GameEvent* onUserTypeChange = nullptr;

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
    void SendAdPostRequest(const ads::AdvertisementInfo* info);
    engine::Routine Upload(Report report);
    engine::Routine SetCountry();
    void StartCountryLookup();
};

}  // namespace rewards
