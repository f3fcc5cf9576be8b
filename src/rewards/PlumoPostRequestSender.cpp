/*
 * Builds a reward report from a game event, encrypts it and posts it to the configured endpoint,
 * keeping undelivered ones in an outbox for later tries. The Send methods fill in the event fields
 * and meet in the long SendPostRequest, whose gates drop a report or start Upload. Post sends and
 * Judge sorts the answer, both for Upload and for SendWaiting, the loop that empties the outbox.
 * Those two share the set of barred servers, so a refused key stops both. InitAndroid has to run
 * first: it fills the user id without which no report passes the gates.
 */
#include "rewards/PlumoPostRequestSender.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Format.h"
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

// "https://host:port" of an address: what a refused key bars.
std::string ServerOf(const std::string& uri) {
    // The search for the end starts past "://", otherwise its first slash would cut the text down
    // to the scheme. With no path, query or fragment, end is npos and the whole text stays. Lower
    // case makes two spellings of one host the same entry in barredHosts_.
    const auto scheme = uri.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto end = uri.find_first_of("/?#", start);
    std::string server = uri.substr(0, end);
    std::transform(server.begin(), server.end(), server.begin(), [](unsigned char c) { return std::tolower(c); });
    return server;
}

// Accepts a text only when the whole of it is one finite number: " +12.5 " gives 12.5, while
// "12a", "" and "inf" give nothing. The plus sign is taken off by hand because from_chars does not
// accept one.
std::optional<float> DecimalNumber(std::string_view text) {
    text = engine::Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

// The reply becomes part of the geolocation address, so only a text that parses as IPv4 or IPv6
// passes. 45 characters is the longest textual IPv6 form, and inet_pton needs the terminated copy
// rather than the view.
std::optional<std::string> PlumoPostRequestSender::IpAddressOf(std::string_view reply) {
    std::string text(engine::Trimmed(reply));
    if (text.empty() || text.size() > 45) return std::nullopt;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1) return text;
    return std::nullopt;
}

// One to eight letters or digits. The loop variable is unsigned char because isalnum is undefined
// for negative values.
bool PlumoPostRequestSender::IsCountryCode(const std::string& code) {
    if (code.empty() || code.size() > 8) return false;
    for (unsigned char c : code)
        if (!std::isalnum(c)) return false;
    return true;
}

void PlumoPostRequestSender::InitAndroid() {
    StartCountryLookup();
    // Reports left from an earlier session go out even when the companion app is gone, since this
    // comes before the app check. The flag keeps a second call from starting a second loop.
    if (!Outbox().Empty() && !sendingWaiting_) {
        engine::Log::Info(std::string(kTag) + "Reports waiting in the outbox: " + std::to_string(Outbox().Size()));
        StartRoutine(SendWaiting());
    }
    offerKeyId = androidOfferKeyId;
    hasPlumoApp = AppInstallationChecker::IsAppInstalled(PlumoAppPackageName());
    if (!hasPlumoApp) return;
    // Set before OnPlumoUserTypeChange raises its event, so that a listener reading
    // playerTokenData already finds play_to_earn.
    playerTokenData->SetPlayerTokenType(TokenType::play_to_earn);
    userKeyId = plumoUser->UserId().value_or("");
    deviceKeyId = plumoUser->DeviceId().value_or("");
    // The stored code serves until the lookup started above brings a new one, and stays if that
    // lookup fails.
    country = plumoUser->CountryCode().value_or("");
    OnPlumoUserTypeChange();
}

void PlumoPostRequestSender::OnPlumoUserTypeChange() {
    if (plumoUser->UserTokenType() == TokenType::play_to_earn) return;
    // Saved before the event is raised; the early return above then keeps a repeated call from
    // raising it again.
    plumoUser->SetUserTokenType(TokenType::play_to_earn);
    if (onUserTypeChange) onUserTypeChange->Invoke();
}

// Does not stop reports: Upload reads the saved flag when it builds the body.
void PlumoPostRequestSender::OnCheatDetected() {
    engine::Log::Info("[PlumoPostRequestSender] OnCheatDetected called !");
    plumoUser->SetIsCheatDetected(true);
}

void PlumoPostRequestSender::SendRewardedPostRequest() { SendAdPostRequest(rewardedAdsInfo); }
void PlumoPostRequestSender::SendInterstitialPostRequest() { SendAdPostRequest(interstitialAdsInfo); }

void PlumoPostRequestSender::SendIapPostRequest() {
    // Without a purchase record the report still goes out, with the values of a default
    // PurchaseInfo.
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
    // "12" is sent as the value 12; "level_3" only gives an error line, with the quoted text cut
    // to 40 characters.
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
    // This report does not wait for the lookup; the result serves later ones. It starts ahead of
    // the gates, so even a report they drop can trigger it.
    if (country.empty()) StartCountryLookup();
    // Asked again for each report, as the app can be installed or removed after InitAndroid. A
    // missing app or user id drops the report without putting it in the outbox; a VPN or a
    // detected cheat is only logged here and marked in the body.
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

// Takes the report by value because the routine outlives the caller's arguments. The body is
// complete before the first co_await, so later changes to the country or the flags do not reach
// it.
engine::Routine PlumoPostRequestSender::Upload(Report report) {
    PostRequestBody body;
    // Also the key of the report in the outbox. It lies inside the encrypted body, so each later
    // try carries the same id.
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

    // A copy: the config may be replaced during the await, and Judge must bar the server that was
    // really asked.
    const std::string uri = plumoPostRequestData->Config().uri;
    std::string encrypted;
    try {
        encrypted = PlumoCryptor::Encrypt(json);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + e.what());
        co_return;
    }
    if (barredHosts_.contains(ServerOf(uri))) {
        engine::Log::Warning(std::string(kTag) + "The key of " + ServerOf(uri) +
                             " was refused before: the report waits in the outbox");
        // The last number counts tries: 0 here, as nothing was sent, and 1 below after a failed
        // send.
        Wait({body.eventValidationId, encrypted, 0});
        co_return;
    }
    auto operation = Post(uri, encrypted);
    if (!operation) co_return;
    co_await operation;
    switch (Judge(uri, operation->Result())) {
        case Delivery::Delivered:
            engine::Log::Info("[PlumoPostRequestSender] Form upload complete!");
            break;
        case Delivery::Refused: break;
        case Delivery::KeyRefused:
        case Delivery::Unreachable: Wait({body.eventValidationId, encrypted, 1}); break;
    }
}

// Returns null when the request cannot be built, after logging the reason; callers must test for
// it before awaiting. The pinned-key check is attached here, so first sends and repeats both pass
// through it.
std::shared_ptr<net::HttpOperation> PlumoPostRequestSender::Post(const std::string& uri, const std::string& body) {
    net::HttpRequest request;
    try {
        request = net::HttpRequest::Post(uri, body, {{"Content-Type", "text/plain"}});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + e.what());
        return nullptr;
    }
    AcceptAllCertificatesSignedWithASpecificKeyPublicKey handler;
    engine::Log::Info(std::string(kTag) + "Certificate Handler: " +
                      engine::TypeNameOf<AcceptAllCertificatesSignedWithASpecificKeyPublicKey>());
    request.certificateCheck = handler.AsCheck();
    request.timeoutSeconds = reportTimeoutSeconds;
    return net::HttpClient::Send(std::move(request));
}

// Decides whether a report is finished or kept. A status from 1 to 399 counts as delivered, so 302
// does too; 404 is final and the report is not tried again; 503, or no status at all, is
// Unreachable and leads to another try. A refused certificate also bars the server for both
// senders.
PlumoPostRequestSender::Delivery PlumoPostRequestSender::Judge(const std::string& uri, const net::HttpResult& result) {
    if (result.certificateRefused) {
        barredHosts_.insert(ServerOf(uri));
        engine::Log::Error(std::string(kTag) + result.error + " (" + ServerOf(uri) + "); nothing more goes there");
        return Delivery::KeyRefused;
    }
    if (result.status > 0 && result.status < 400) return Delivery::Delivered;
    if (result.status >= 400 && result.status < 500) {
        engine::Log::Error(std::string(kTag) + "The report server refused the report (" + result.error + ")");
        return Delivery::Refused;
    }
    engine::Log::Error(std::string(kTag) + "The report was not delivered (" +
                       (result.error.empty() ? "no answer" : result.error) + ")");
    return Delivery::Unreachable;
}

// Created on first use, which loads the saved reports. outboxCapacity is read only then, so a
// later change has no effect on this outbox.
ReportOutbox& PlumoPostRequestSender::Outbox() {
    if (!outbox_)
        outbox_ = std::make_unique<ReportOutbox>(engine::Application::PersistentDataPath() / "report-outbox.json",
                                                 outboxCapacity);
    return *outbox_;
}

// A running loop picks the new report up by itself; a new loop starts only when none is running.
void PlumoPostRequestSender::Wait(WaitingReport report) {
    Outbox().Add(std::move(report));
    engine::Log::Info(std::string(kTag) + "Reports waiting in the outbox: " + std::to_string(Outbox().Size()));
    if (!sendingWaiting_) StartRoutine(SendWaiting());
}

// Sends the waiting reports one at a time, oldest first, until the outbox is empty. A report that
// fails stays at the front and holds back those behind it. The pause follows the run of failures:
// 2 s after the first, 4 s after the second, up to 64 s from the sixth on.
engine::Routine PlumoPostRequestSender::SendWaiting() {
    sendingWaiting_ = true;
    int failures = 0;
    while (!Outbox().Empty()) {
        // The first try follows a failed send: it waits too.
        co_await engine::WaitSecondsRealtime(static_cast<float>(ReportOutbox::BackOffSeconds(std::max(1, failures))));
        if (Outbox().Empty()) break;
        // Copied, because Add may drop the front report while the send is awaited. For the same
        // reason it is later removed or marked by id, which does nothing if it is gone.
        const WaitingReport report = Outbox().Front();
        // Read again on each pass, so a new endpoint takes effect without a restart.
        const std::string uri = plumoPostRequestData->Config().uri;
        if (barredHosts_.contains(ServerOf(uri))) {
            // Six gives the longest pause, 64 s. The continue leads back to that wait, so a barred
            // server does not make the loop spin.
            failures = 6;  // the endpoint may move; until then, nothing goes there
            continue;
        }
        auto operation = Post(uri, report.body);
        if (!operation) {
            failures = 6;
            continue;
        }
        co_await operation;
        switch (Judge(uri, operation->Result())) {
            case Delivery::Delivered:
                engine::Log::Info(std::string(kTag) + "A waiting report was delivered: " + report.eventValidationId);
                Outbox().Remove(report.eventValidationId);
                failures = 0;
                break;
            // The failure count stays as it was: a refusal neither lengthens nor resets the pause.
            case Delivery::Refused: Outbox().Remove(report.eventValidationId); break;
            case Delivery::KeyRefused:
            case Delivery::Unreachable:
                Outbox().Failed(report.eventValidationId);
                ++failures;
                engine::Log::Info(std::string(kTag) + "Next try of the waiting reports in " +
                                  engine::Format("{0}", ReportOutbox::BackOffSeconds(failures)) + " s");
                break;
        }
    }
    // Nothing is awaited between the last empty test and this line, so another routine cannot add
    // a report in between and find the flag still set.
    sendingWaiting_ = false;
}

void PlumoPostRequestSender::StartCountryLookup() { StartRoutine(SetCountry()); }

// Asks for the public IP address first, then for the country of that address. Each failure ends
// the routine with country unchanged; while it is empty, the next report starts a new lookup.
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
    // Saved as well as copied, so that the next InitAndroid has a country before its own lookup
    // answers.
    plumoUser->SetCountryCode(data.country_code);
    country = data.country_code;
}

}  // namespace rewards
