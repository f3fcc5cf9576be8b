#include "rewards/PlumoPostRequestSender.h"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/TypeName.h"
#include "platform/net/HttpClient.h"
#include "rewards/AcceptAllCertificatesSignedWithASpecificKeyPublicKey.h"
#include "rewards/AppInstallationChecker.h"
#include "rewards/PlumoCryptor.h"
#include "rewards/PostRequestBody.h"
#include "rewards/RandomStringGenerator.h"
#include "rewards/RewardsSettings.h"

namespace rewards {

namespace {
constexpr const char* kTag = "[PlumoPostRequestSender] ";


// The echo's answer when it is an IPv4 or IPv6 address and nothing else.
std::optional<std::string> IpAddressOf(std::string_view reply) {
    std::string text(engine::Trimmed(reply));
    if (text.empty() || text.size() > 45) return std::nullopt;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1) return text;
    return std::nullopt;
}

// Country codes are short letter codes ("DE", "USA").
bool IsCountryCode(const std::string& code) {
    if (code.empty() || code.size() > 8) return false;
    for (unsigned char c : code)
        if (!std::isalnum(c)) return false;
    return true;
}

std::optional<float> DecimalNumber(std::string_view text) {
    text = engine::Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

void PlumoPostRequestSender::InitAndroid() {
    StartCountryLookup();
    offerKeyId = androidOfferKeyId;
    hasPlumoApp = AppInstallationChecker::IsAppInstalled(PlumoAppPackageName());
    if (!hasPlumoApp) return;
    playerTokenData->SetPlayerTokenType(TokenType::play_to_earn);
    userKeyId = plumoUser->UserId().value_or("");
    deviceKeyId = plumoUser->DeviceId().value_or("");
    country = plumoUser->CountryCode().value_or("");
    OnPlumoUserTypeChange();
}

void PlumoPostRequestSender::OnPlumoUserTypeChange() {
    if (plumoUser->UserTokenType() == TokenType::play_to_earn) return;
    plumoUser->SetUserTokenType(TokenType::play_to_earn);
    if (onUserTypeChange) onUserTypeChange->Invoke();
}

void PlumoPostRequestSender::OnCheatDetected() {
    engine::Log::Info("[PlumoPostRequestSender] OnCheatDetected called !");
    plumoUser->SetIsCheatDetected(true);
}

void PlumoPostRequestSender::SendRewardedPostRequest() { SendAdPostRequest(rewardedAdsInfo); }
void PlumoPostRequestSender::SendInterstitialPostRequest() { SendAdPostRequest(interstitialAdsInfo); }

void PlumoPostRequestSender::SendIapPostRequest() {
    const analytics::PurchaseInfo none;
    const analytics::PurchaseInfo& purchase = purchaseInfo ? *purchaseInfo : none;
    SendPostRequest(EventTypeName(EventType::iap), 1, purchase.Amount(), "", "", "", purchase.Currency().value_or(""),
                    purchase.ItemId().value_or(""));
}

void PlumoPostRequestSender::SendAdPostRequest(const ads::AdvertisementInfo* info) {
    // Without an ad record the report says so as an ad without info does.
    const ads::AdvertisementInfo none;
    if (!info) info = &none;
    SendPostRequest(EventTypeName(EventType::ad), 1, info->Revenue(), info->AdNetworkName(), info->AdFormat(),
                    info->AdUnitIdentifier(), "", "");
}

void PlumoPostRequestSender::SendLevelPostRequest(const std::string& levelId) {
    auto value = DecimalNumber(levelId);
    if (!value) {
        std::string shown = levelId.size() > 40 ? levelId.substr(0, 40) + "..." : levelId;
        engine::Log::Error(std::string(kTag) + "SendLevelPostRequest: \"" + shown + "\" is not a number; nothing sent");
        return;
    }
    SendPostRequest(EventTypeName(EventType::level), *value, 0, "", "", "", "", "");
}

void PlumoPostRequestSender::SendPostRequest(const std::string& eventType, float eventValue, const std::string& extraValue) {
    SendPostRequest(eventType, eventValue, 0, "", "", "", "", extraValue);
}

void PlumoPostRequestSender::SendPostRequest(const std::string& eventType, float eventValue, double revenue,
                                             const std::string& adSource, const std::string& adType,
                                             const std::string& adUnitID, const std::string& currency,
                                             const std::string& extraValue) {
    if (country.empty()) StartCountryLookup();
    hasPlumoApp = AppInstallationChecker::IsAppInstalled(PlumoAppPackageName());
    PlumoNativeAndroidCodeHelper* helper = plumoNativeAndroidCodeHelper.Get();
    vpnConnectionStatus = helper && helper->CheckAndroidVpnConnection();
    if (plumoUser->IsCheatDetected()) engine::Log::Info("[PlumoPostRequestSender] Cheat Detected !");
    if (!hasPlumoApp) {
        engine::Log::Info("[PlumoPostRequestSender] No Plumo app");
        return;
    }
    if (vpnConnectionStatus) engine::Log::Info("[PlumoPostRequestSender] Vpn is active !");
    if (userKeyId.empty()) {
        engine::Log::Info("[PlumoPostRequestSender] User id is null or empty. Data transfer process blocked");
        return;
    }
    StartRoutine(Upload({eventType, eventValue, revenue, adSource, adType, adUnitID, currency, extraValue}));
}

engine::Routine PlumoPostRequestSender::Upload(Report report) {
    PostRequestBody body;
    body.eventValidationId = RandomStringGenerator::GenerateWithTimestamp();
    body.userKeyId = userKeyId;
    body.deviceKeyId = deviceKeyId;
    body.offerKeyId = offerKeyId;
    body.eventType = report.eventType;
    body.eventValue = report.eventValue;
    body.revenue = report.revenue;
    body.extraValue = report.extraValue;
    body.country = country;
    body.adSource = report.adSource;
    body.adType = report.adType;
    body.adUnitId = report.adUnitID;
    body.currency = report.currency;
    body.isVpn = vpnConnectionStatus;
    body.isCheat = plumoUser->IsCheatDetected();
    const std::string json = records::ToJson(body);
    engine::Log::Info(std::string(kTag) + "json:" + json);

    net::HttpRequest request;
    try {
        request = net::HttpRequest::Post(plumoPostRequestData->Config().uri, PlumoCryptor::Encrypt(json),
                                         {{"Content-Type", "text/plain"}});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + e.what());
        co_return;
    }
    AcceptAllCertificatesSignedWithASpecificKeyPublicKey handler;
    engine::Log::Info(std::string(kTag) + "Certificate Handler: " +
                      engine::TypeNameOf<AcceptAllCertificatesSignedWithASpecificKeyPublicKey>());
    request.certificateCheck = handler.AsCheck();
    auto operation = net::HttpClient::Send(std::move(request));
    co_await operation;
    const net::HttpResult& result = operation->Result();
    if (result.Succeeded()) engine::Log::Info("[PlumoPostRequestSender] Form upload complete!");
    else engine::Log::Error(std::string(kTag) + result.error);
}

void PlumoPostRequestSender::StartCountryLookup() { StartRoutine(SetCountry()); }

engine::Routine PlumoPostRequestSender::SetCountry() {
    auto echo = net::HttpClient::Send(net::HttpRequest::Get(RewardsSettings::IpEchoUrl()));
    co_await echo;
    std::optional<std::string> ip;
    if (echo->Result().Succeeded()) ip = IpAddressOf(echo->Result().body);
    if (!ip) {
        engine::Log::Error("Failed to get IP address");
        co_return;
    }
    auto geo = net::HttpClient::Send(net::HttpRequest::Get(RewardsSettings::GeolocationUrl() + *ip + "/json/"));
    co_await geo;
    if (!geo->Result().Succeeded()) {
        engine::Log::Error("Failed to fetch country data");
        co_return;
    }
    IpApiData data;
    try {
        data = IpApiData::CreateFromJSON(geo->Result().body);
    } catch (const records::JsonError& e) {
        engine::Log::Error(std::string("Failed to fetch country data: the reply does not fit (") + e.what() + ")");
        co_return;
    }
    if (!IsCountryCode(data.country_code)) {
        engine::Log::Warning("Country code not available");
        co_return;
    }
    engine::Log::Info(data.country_code);
    plumoUser->SetCountryCode(data.country_code);
    country = data.country_code;
}

}  // namespace rewards
