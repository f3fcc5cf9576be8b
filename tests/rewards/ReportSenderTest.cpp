/*
 * Runs the whole reporting path against local servers: the sender checks companion, identity, VPN
 * and cheat mark, builds the JSON, encrypts it and posts it over pinned TLS. One test server
 * decrypts and records what arrives, and another plays the address and country lookups. Requests
 * finish on later frames, so tests step the runner until a condition holds and settle before
 * claiming that nothing more was sent. The bridge clears the identity at start, so tests set the
 * user id after that and then call InitAndroid, which makes the sender read it. Undelivered
 * reports stay in the outbox and go again under the same id.
 */
#include <filesystem>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NetTestSupport.h"
#include "state/AdvertisementInfo.h"
#include "RewardsFixture.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/engine/FileWriter.h"
#include "platform/net/HttpClient.h"
#include "rewards/PlumoCryptor.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"
#include "rewards/PlumoPostRequestSender.h"

namespace {

using rewards::PlumoPostRequestSender;
using rewardstest::kCompanion;
using rewardstest::RaiseCounter;

// The report backend: decrypts what it receives and keeps it.
struct ReportServer {
    struct Received {
        std::string path, contentType, json;
    };
    // One handler serves both paths, and the recorded path tells a test which address was used.
    // The server starts last, when every field the handler touches has been built.
    ReportServer() : https(&identity) {
        auto take = [this](const httplib::Request& request, httplib::Response& response) {
            auto plain = crypto::AesCbcDecrypt(crypto::AsBytes(rewardstest::kReportKey), rewards::PlumoCryptor::Iv(),
                                               crypto::Base64Decode(request.body));
            // Requests are handled on the server's own threads while the test reads from the main
            // thread, so the shared fields are reached under this lock.
            std::lock_guard lock(mutex);
            received.push_back({request.path, request.get_header_value("Content-Type"), crypto::AsText(plain)});
            // The request was stored just above and counts itself: with failFirst 2, the first and
            // second get 503 and the third gets 200. Failed requests stay in the record.
            if (static_cast<int>(received.size()) <= failFirst) {
                // The lock is held through the sleep, so a repeated request is recorded and judged
                // only after this one is done.
                if (hang) std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past the client's time-out
                response.status = 503;
                return;
            }
            response.set_content("ok", "text/plain");
        };
        https.Http().Post("/v1/encEvent", take);
        https.Http().Post("/v2/other", take);
        https.Start();
    }
    std::vector<Received> Reports() {
        std::lock_guard lock(mutex);
        // Returns a copy, so callers can go through it without the lock while new requests arrive.
        return received;
    }
    // The requests up to `count` get a 503, or no answer in time with `hanging`.
    void FailFirst(int count, bool hanging = false) {
        std::lock_guard lock(mutex);
        // Counted from the server's start and not from this call, so a later use has to add the
        // requests already received.
        failFirst = count;
        hang = hanging;
    }
    // Must stay above https, whose constructor is given the address of this object.
    nettest::TlsIdentity identity;
    nettest::TestServer https;
    std::mutex mutex;
    std::vector<Received> received;
    int failFirst = 0;  // requests answered 503 (or late) before the first 200
    bool hang = false;
};

// The public-IP echo and the geolocation service, answering as told.
struct LookupServer {
    LookupServer() {
        http.Http().Get("/ip", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            // Counted whatever the status, so failed lookups show up too.
            ++echoes;
            response.status = echoStatus;
            response.set_content(echo, "text/plain");
        });
        // The pattern takes exactly one path segment as the address, so an address with a slash in
        // it would not match.
        http.Http().Get(R"(/geo/([^/]+)/json/)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            askedFor = request.matches[1];
            response.set_content(geo, "application/json");
        });
        http.Start();
    }
    void Answer(int status, std::string ip, std::string country) {
        std::lock_guard lock(mutex);
        echoStatus = status, echo = std::move(ip), geo = std::move(country);
    }
    int Echoes() {
        std::lock_guard lock(mutex);
        return echoes;
    }
    nettest::TestServer http;
    std::mutex mutex;
    int echoStatus = 200, echoes = 0;
    // The default echo ends in a line break, yet the first report test expects the geolocation
    // request to ask for the bare address, so the client has to trim it.
    std::string echo = "203.0.113.7\n", geo = R"({"country_name":"Germany","country_code":"DE"})", askedFor;
};

class ReportSender : public rewardstest::RewardsTest {
protected:
    // Both servers are already running as members here, so their addresses and the key to pin are
    // known.
    ReportSender() {
        Configure(server.identity.PublicKeyHex());
        postRequestData->SetConfig({server.https.Url("/v1/encEvent")});
    }
    // The pin is a parameter so that a test can pin a key which the report server does not have;
    // everything else keeps pointing at the local servers.
    void Configure(const std::string& pin) {
        rewardstest::UseSettings([&](engine::Config::Json& s) {
            s["pinning"] = {{"publicKey", pin}};
            s["rewards"]["ipEcho"] = lookups.http.Url("/ip");
            s["rewards"]["geolocation"] = lookups.http.Url("/geo/");
            s["rewards"]["androidOfferKeyId"] = "offer-7";
        });
    }
    // Only builds and wires the scene. InitAndroid is left to the caller, because tests differ in
    // what must be in place before it.
    void StartSender() {
        LoadScene([this](engine::Scene& scene) {
            auto* helper = engine::SceneObject::CreateIn(scene, "Bridge")->AddBehaviour<rewards::PlumoNativeAndroidCodeHelper>();
            helper->plumoUser = plumoUser;
            helper->playerTokenData = playerTokenData;
            sender = engine::SceneObject::CreateIn(scene, "Sender")->AddBehaviour<PlumoPostRequestSender>();
            sender->androidOfferKeyId = "offer-7";
            sender->plumoUser = plumoUser;
            sender->playerTokenData = playerTokenData;
            sender->plumoPostRequestData = postRequestData;
            sender->plumoNativeAndroidCodeHelper = helper;
            sender->onUserTypeChange = onUserTypeChange;
        });
    }
    // A companion user "u1" on "d1" whose sender has read the identity and the country.
    void StartCompanionUser() {
        android->installedPackages = {kCompanion};
        StartSender();  // the bridge clears the identity at start; the companion hands it over
        plumoUser->SetUserId("u1");
        plumoUser->SetDeviceId("d1");
        sender->InitAndroid();
        // A report sent before the lookup ends would carry an empty country. A failed assertion
        // leaves only this helper, and the test body carries on.
        ASSERT_TRUE(nettest::StepUntil(run, [&] { return sender->Country() == "DE"; }));
    }
    bool WaitForReports(size_t count) {
        // Ends when the server has received the reports, which may be before the client has
        // handled the answers; tests that read the outcome call Settle afterwards.
        return nettest::StepUntil(run, [&] { return server.Reports().size() >= count; });
    }
    // Frames enough for any request in flight to have come back.
    void Settle() {
        nettest::StepUntil(run, [] { return net::HttpClient::InFlight() == 0; });
        // Leaves a little time after the last answer for its callbacks to run and log.
        run.Step(2);
    }
    // True when the fragments appear in the log in this order.
    bool InOrder(std::initializer_list<std::string_view> fragments) {
        // Each log line can satisfy at most one fragment and other lines may lie between, so two
        // fragments in the same line would not both match.
        auto next = fragments.begin();
        for (const auto& line : run.Logs().Lines())
            if (next != fragments.end() && line.text.find(*next) != std::string::npos) ++next;
        return next == fragments.end();
    }

    std::filesystem::path OutboxFile() { return run.DataDir() / "report-outbox.json"; }
    // Throws when the text is not JSON, which fails the test that calls it.
    static std::string IdOf(const std::string& json) { return nlohmann::json::parse(json)["eventValidationId"]; }

    ReportServer server;
    LookupServer lookups;
    PlumoPostRequestSender* sender = nullptr;
};

TEST_F(ReportSender, AReportCarriesAll18MembersInOrderEncryptedAndPinned) {
    StartCompanionUser();
    EXPECT_EQ(playerTokenData->PlayerTokenType(), rewards::TokenType::play_to_earn);
    EXPECT_EQ(plumoUser->UserTokenType(), rewards::TokenType::play_to_earn);
    EXPECT_EQ(lookups.askedFor, "203.0.113.7");
    EXPECT_EQ(plumoUser->CountryCode(), "DE");
    sender->SendPostRequest("score", 500, "");
    ASSERT_TRUE(WaitForReports(1));
    // The server has the report already, but the completion line checked at the end is logged once
    // the answer is back.
    Settle();

    const auto report = server.Reports()[0];
    EXPECT_EQ(report.path, "/v1/encEvent");
    EXPECT_EQ(report.contentType, "text/plain");
    // The order of members is part of the check, so this type has to keep them as written; plain
    // nlohmann::json would sort them by name.
    auto json = records::Json::parse(report.json);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"eventValidationId", "userKeyId", "deviceKeyId", "offerKeyId", "eventType",
                                              "eventValue", "revenue", "extraValue", "country", "adSource", "adType",
                                              "adUnitId", "currency", "platform", "eventSource", "isTest", "isVpn", "isCheat"}));
    // Shows that the JSON is compact. It holds as long as no value in this report contains a
    // blank.
    EXPECT_EQ(report.json.find(' '), std::string::npos);
    EXPECT_EQ(json["userKeyId"], "u1");
    EXPECT_EQ(json["deviceKeyId"], "d1");
    EXPECT_EQ(json["offerKeyId"], "offer-7");
    EXPECT_EQ(json["eventType"], "score");
    EXPECT_EQ(json["eventValue"], 500);
    EXPECT_EQ(json["country"], "DE");
    EXPECT_EQ(json["platform"], "Android");
    EXPECT_EQ(json["eventSource"], "plumo");
    EXPECT_EQ(json["isTest"], false);
    EXPECT_EQ(json["isVpn"], false);
    EXPECT_EQ(json["isCheat"], false);
    // The logged text must equal what the server decrypted, byte for byte.
    EXPECT_TRUE(run.Logs().Contains("[PlumoPostRequestSender] json:" + report.json));
    EXPECT_TRUE(InOrder({"[PlumoPostRequestSender] json:",
                         "[PlumoPostRequestSender] Certificate Handler: rewards::AcceptAllCertificatesSignedWithASpecificKeyPublicKey",
                         "[CertificateHandler] return true", "[PlumoPostRequestSender] Form upload complete!"}));
}

// The companion is looked for again at every send, so the answer found by InitAndroid is not
// enough. The VPN check still runs before the report is refused.
TEST_F(ReportSender, WithoutTheCompanionNothingIsSent) {
    android->installedPackages = {kCompanion};
    StartSender();
    plumoUser->SetUserId("u1");
    sender->InitAndroid();
    android->installedPackages.clear();  // uninstalled after start
    sender->SendPostRequest("score", 500, "");
    EXPECT_FALSE(sender->HasPlumoApp());
    EXPECT_TRUE(InOrder({"[AppInstallationChecker] App Installed = False", "[VpnChecker] VPN status: Passive",
                         "[PlumoPostRequestSender] No Plumo app"}));
    // Gives a request sent by mistake the time to arrive before the server is checked.
    Settle();
    EXPECT_TRUE(server.Reports().empty());
}

TEST_F(ReportSender, WithoutAUserIdNothingIsSentUntilInitAndroidRunsAgain) {
    android->installedPackages = {kCompanion};
    StartSender();
    sender->InitAndroid();  // before the identity arrived
    // Setting the id in the asset does not reach the sender, which works with what InitAndroid
    // read; the next two sends are therefore blocked.
    plumoUser->SetUserId("u1");
    sender->SendPostRequest("spin", 3, "");
    sender->SendPostRequest("spin", 4, "");
    EXPECT_EQ(run.Logs().Count("[PlumoPostRequestSender] User id is null or empty. Data transfer process blocked"), 2);
    sender->InitAndroid();
    sender->SendPostRequest("spin", 5, "");
    ASSERT_TRUE(WaitForReports(1));
    Settle();
    // Blocked reports are dropped and not queued: values 3 and 4 never arrive, and the one report
    // is the 5 sent after the second InitAndroid.
    EXPECT_EQ(server.Reports().size(), 1u);
    EXPECT_EQ(records::Json::parse(server.Reports()[0].json)["eventValue"], 5);
}

// The player becomes a companion user once: later hand-overs and starts do not say so again.
TEST_F(ReportSender, TheUserTypeChangeIsRaisedOnlyTheFirstTime) {
    // Listens from before the start, so the first change is counted as well.
    RaiseCounter changed(onUserTypeChange);
    StartCompanionUser();
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(plumoUser->UserTokenType(), rewards::TokenType::play_to_earn);
    // The stored type is play_to_earn by now, so nothing changes and nothing is raised.
    sender->InitAndroid();  // the identity handed over again
    EXPECT_EQ(changed.count, 1);
    Settle();
}

// Both marks travel as fields of the report and do not stop it. The cheat mark is also kept in the
// user's data.
TEST_F(ReportSender, VpnAndCheatAreReportedNotBlocked) {
    StartCompanionUser();
    sender->OnCheatDetected();
    android->capabilitiesText = "[ Transports: WIFI|VPN Capabilities: INTERNET ]";
    // Drops the lines of the start, so that the order below describes this one send.
    run.Logs().Clear();
    sender->SendPostRequest("unlock_emoji", 2, "");
    EXPECT_TRUE(InOrder({"[AppInstallationChecker] App Installed = True", "[VpnChecker] VPN status: Active",
                         "[PlumoPostRequestSender] Cheat Detected !", "[PlumoPostRequestSender] Vpn is active !",
                         "[PlumoPostRequestSender] json:"}));
    ASSERT_TRUE(WaitForReports(1));
    auto json = records::Json::parse(server.Reports()[0].json);
    EXPECT_EQ(json["isVpn"], true);
    EXPECT_EQ(json["isCheat"], true);
    EXPECT_TRUE(plumoUser->IsCheatDetected());
    Settle();
}

// A missing country does not hold a report back: it goes out with an empty one and starts a
// lookup, whose result serves the next report.
TEST_F(ReportSender, AReportWithoutACountryStartsALookupForTheNextOne) {
    lookups.Answer(500, "", "");
    android->installedPackages = {kCompanion};
    StartSender();
    plumoUser->SetUserId("u1");
    sender->InitAndroid();
    // The first lookup has to have failed before the answers change, or it might pick up the good
    // ones.
    ASSERT_TRUE(nettest::StepUntil(run, [&] { return run.Logs().Contains("Failed to get IP address"); }));
    lookups.Answer(200, "203.0.113.7", R"({"country_code":"FR"})");
    const int echoes = lookups.Echoes();
    sender->SendPostRequest("score", 600, "");
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_TRUE(nettest::StepUntil(run, [&] { return sender->Country() == "FR"; }));
    // One report starts exactly one new lookup.
    EXPECT_EQ(lookups.Echoes(), echoes + 1);
    sender->SendPostRequest("score", 700, "");
    ASSERT_TRUE(WaitForReports(2));
    Settle();
    EXPECT_EQ(records::Json::parse(server.Reports()[0].json)["country"], "");
    EXPECT_EQ(records::Json::parse(server.Reports()[1].json)["country"], "FR");
}

// A new address applies without restarting the sender, and it is saved. SetConfig tells by its
// result whether the address was taken.
TEST_F(ReportSender, ARemoteEndpointIsUsedByTheNextReportAndAfterARestart) {
    StartCompanionUser();
    const std::string other = server.https.Url("/v2/other");
    EXPECT_TRUE(postRequestData->SetConfig({other}));
    sender->SendPostRequest("score", 1, "");
    ASSERT_TRUE(WaitForReports(1));
    Settle();
    EXPECT_EQ(server.Reports()[0].path, "/v2/other");

    // A plain or outside address would go past the pin or off this machine: refused, last one kept.
    for (const std::string& bad : {server.https.Url("/v1/encEvent").replace(0, 5, "http"), std::string("ftp://127.0.0.1/x"),
                                  std::string("https://198.51.100.4/v1/encEvent"), std::string("")}) {
        // Each refusal must log exactly one error, so the log starts empty for each address.
        run.Logs().Clear();
        EXPECT_FALSE(postRequestData->SetConfig({bad})) << bad;
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), 1) << bad;
        EXPECT_EQ(postRequestData->Uri(), other);
    }

    run.Restart();
    // The assets are made again after the restart, and the address is read back before anything
    // sets it anew.
    MakeAssets();
    EXPECT_EQ(postRequestData->Uri(), other);
    StartCompanionUser();
    sender->SendPostRequest("score", 2, "");
    // The servers are members of the fixture and outlive the restart, so the count goes on from
    // the first report.
    ASSERT_TRUE(WaitForReports(2));
    Settle();
    EXPECT_EQ(server.Reports()[1].path, "/v2/other");
}

TEST_F(ReportSender, AServerWithAnotherKeyIsRefusedAndGetsNothing) {
    nettest::TlsIdentity stranger;
    // The server keeps its own certificate while the settings now expect a different key. This has
    // to happen before the sender starts.
    Configure(stranger.PublicKeyHex());
    StartCompanionUser();
    sender->SendPostRequest("score", 500, "");
    ASSERT_TRUE(nettest::StepUntil(run, [&] { return run.Logs().Contains("[CertificateHandler] return false"); }));
    Settle();
    EXPECT_TRUE(server.Reports().empty());
    EXPECT_TRUE(InOrder({"[CertificateHandler] return false", "[PlumoPostRequestSender] "}));
    EXPECT_FALSE(run.Logs().Contains("Form upload complete!"));
    bool errorLogged = false;
    for (const auto& line : run.Logs().Lines())
        errorLogged |= line.level == engine::LogLevel::Error && line.text.starts_with("[PlumoPostRequestSender] ");
    EXPECT_TRUE(errorLogged);
    // The report waits, and nothing more goes to that server in this run.
    EXPECT_EQ(sender->Outbox().Size(), 1u);
    // These are 8400 frames, or 140 seconds at 60 frames a second, more than twice the longest
    // back-off of 64 seconds. A retry would have shown up as a second refusal in the log.
    run.Step(60 * 140);
    Settle();
    EXPECT_EQ(run.Logs().Count("[CertificateHandler] return false"), 1);
    EXPECT_EQ(sender->Outbox().Size(), 1u);
}

TEST_F(ReportSender, AdReportsCarryTheLastAdOrNotSet) {
    StartCompanionUser();
    auto* rewarded = engine::Assets::Create<ads::AdvertisementInfo>("RewardedInfo");
    auto* interstitial = engine::Assets::Create<ads::AdvertisementInfo>("InterstitialInfo");
    rewarded->SetAdInfo(services::AdInfo{"unit-r", "REWARDED", "Lumen Exchange", "extra_star", 0.0125, std::nullopt});
    sender->rewardedAdsInfo = rewarded;
    sender->interstitialAdsInfo = interstitial;  // no ad shown yet
    sender->SendRewardedPostRequest();
    // Waiting here fixes the order of arrival, so report 0 is the rewarded one and report 1 the
    // interstitial.
    ASSERT_TRUE(WaitForReports(1));
    sender->SendInterstitialPostRequest();
    ASSERT_TRUE(WaitForReports(2));
    Settle();
    auto paid = records::Json::parse(server.Reports()[0].json);
    EXPECT_EQ(paid["eventType"], "ad");
    EXPECT_EQ(paid["eventValue"], 1);
    EXPECT_EQ(paid["revenue"], 0.0125);
    EXPECT_EQ(paid["adSource"], "Lumen Exchange");
    EXPECT_EQ(paid["adType"], "REWARDED");
    EXPECT_EQ(paid["adUnitId"], "unit-r");
    auto unknown = records::Json::parse(server.Reports()[1].json);
    EXPECT_EQ(unknown["revenue"], 0);
    EXPECT_EQ(unknown["adSource"], "NotSet");
    EXPECT_EQ(unknown["adType"], "NotSet");
    EXPECT_EQ(unknown["adUnitId"], "NotSet");
}

// The whole text has to be a finite number: "12abc" is not cut to 12, and "1e999" is refused
// because it exceeds a double. Blanks around a number are allowed.
TEST_F(ReportSender, LevelReportsTakeOnlyNumbers) {
    StartCompanionUser();
    for (const char* bad : {"abc", "", "12abc", "nan", "1e999"}) {
        run.Logs().Clear();
        sender->SendLevelPostRequest(bad);
        // A single line means the value was turned down before the companion and VPN checks, which
        // would log lines of their own.
        EXPECT_EQ(run.Logs().Lines().size(), 1u) << bad;
    }
    sender->SendLevelPostRequest(" 12.5 ");
    ASSERT_TRUE(WaitForReports(1));
    Settle();
    ASSERT_EQ(server.Reports().size(), 1u);
    auto json = records::Json::parse(server.Reports()[0].json);
    EXPECT_EQ(json["eventType"], "level");
    EXPECT_EQ(json["eventValue"], 12.5);
}

// The echo has to be a plain address before it is used in the geolocation request; an IPv6 one
// qualifies. A code that is missing, empty or not in the form of a country code counts as not
// available, while an answer that is no JSON or holds a number is a failed fetch.
TEST_F(ReportSender, CountryLookupsStoreOnlyWhatCameFromAValidAnswer) {
    struct Case {
        int echoStatus;
        const char* echo;
        const char* geo;
        const char* line;
    };
    const Case cases[] = {
        {503, "", "", "Failed to get IP address"},
        {200, "<html><body>203.0.113.7</body></html>", "", "Failed to get IP address"},
        {200, "203.0.113.7/../../admin", "", "Failed to get IP address"},
        {200, "203.0.113.7", "<html>busy</html>", "Failed to fetch country data"},
        {200, "2001:db8::1", R"({"country_name":"Nowhere"})", "Country code not available"},
        {200, "203.0.113.7", R"({"country_code":""})", "Country code not available"},
        {200, "203.0.113.7", R"({"country_code":"<script>alert(1)</script>"})", "Country code not available"},
        {200, "203.0.113.7", R"({"country_code":7})", "Failed to fetch country data"},
    };
    android->installedPackages = {kCompanion};
    // No user id is set, since InitAndroid starts the lookup without one.
    StartSender();
    for (const Case& c : cases) {
        lookups.Answer(c.echoStatus, c.echo, c.geo);
        run.Logs().Clear();
        // The country is still empty after every failed case, so each call here starts another
        // lookup.
        sender->InitAndroid();
        EXPECT_TRUE(nettest::StepUntil(run, [&] { return run.Logs().Contains(c.line); })) << c.echo << " " << c.geo;
        // A value stored late, after the log line, would still be caught by the checks below.
        Settle();
        EXPECT_EQ(plumoUser->CountryCode(), "") << c.echo << " " << c.geo;
        EXPECT_EQ(sender->Country(), "");
    }
}

}  // namespace

// A report that meets no connection, no answer or a server error waits in the outbox, and the
// log says which; it goes again, as the same report, once the server takes it.
TEST_F(ReportSender, AReportThatCannotBeSentWaitsAndGoesAgainWithTheSameId) {
    nettest::SilentServer silent;
    struct Case {
        const char* what;
        std::string uri;
        int serverErrors;  // requests the server takes and does not answer with 200
        // A part of the message is enough; "imed out" matches with either a capital or a small
        // first letter.
        const char* logged;
        bool hanging = false;
    };
    const Case cases[] = {
        {"refused connection", "https://127.0.0.1:1/v1/encEvent", 0, "connect to"},
        {"no answer", "https://127.0.0.1:" + std::to_string(silent.Port()) + "/v1/encEvent", 0, "imed out"},
        {"server errors", server.https.Url("/v1/encEvent"), 2, "HTTP error 503"},
        {"accepted and not answered", server.https.Url("/v1/encEvent"), 1, "imed out", true},
    };
    StartCompanionUser();
    // The number of requests the server has received in earlier cases. After the two cases that
    // never reach it this is 2, so the third fails requests 3 and 4 and accepts the fifth.
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.Logs().Clear();
        sender->reportTimeoutSeconds = 1;  // for the failure; the send that works has all the time it needs
        // The server counts from its start, so the earlier requests are added to the failures
        // wanted now.
        server.FailFirst(static_cast<int>(before) + c.serverErrors, c.hanging);
        postRequestData->SetConfig({c.uri});
        sender->SendPostRequest("score", 500, c.what);
        ASSERT_TRUE(nettest::StepUntil(run, [&] { return sender->Outbox().Size() == 1; }, 20));
        // The file is written in the background, so the write has to finish before the file is
        // looked for.
        engine::FileWriter::Current()->Settle(OutboxFile());
        ASSERT_TRUE(std::filesystem::exists(OutboxFile()));
        EXPECT_TRUE(run.Logs().Contains("The report was not delivered")) << run.Logs().Joined();
        EXPECT_TRUE(run.Logs().Contains(c.logged)) << run.Logs().Joined();
        // A network failure must not be reported as a refused certificate, after which the sender
        // stops trying in the same run.
        EXPECT_FALSE(run.Logs().Contains("certificate")) << run.Logs().Joined();
        const std::string waiting = sender->Outbox().Front().eventValidationId;

        sender->reportTimeoutSeconds = 30;
        // Nothing is sent by hand from here on: the outbox tries again by itself and uses the new
        // address.
        postRequestData->SetConfig({server.https.Url("/v1/encEvent")});
        ASSERT_TRUE(nettest::StepUntil(run, [&] { return sender->Outbox().Empty(); }, 30));
        EXPECT_FALSE(std::filesystem::exists(OutboxFile()));
        auto reports = server.Reports();
        ASSERT_EQ(reports.size(), before + c.serverErrors + 1);
        // Failed attempts and the final one share the id, so the receiver can recognise a repeat,
        // including a report it took but did not answer in time.
        for (size_t i = before; i < reports.size(); ++i) EXPECT_EQ(IdOf(reports[i].json), waiting);
        EXPECT_TRUE(run.Logs().Contains("A waiting report was delivered: " + waiting));
        before = reports.size();
    }
}

// Waiting reports outlive the app: the next start sends them.
TEST_F(ReportSender, WaitingReportsAreSentAfterARestart) {
    StartCompanionUser();
    // Nothing answers on this port, so both reports end up in the outbox.
    postRequestData->SetConfig({"https://127.0.0.1:1/v1/encEvent"});
    sender->SendPostRequest("score", 500, "first");
    sender->SendPostRequest("score", 1000, "second");
    ASSERT_TRUE(nettest::StepUntil(run, [&] { return sender->Outbox().Size() == 2; }));
    // Copied, because the sender that holds the outbox belongs to the run about to end.
    const auto waiting = sender->Outbox().Reports();
    Settle();

    run.Restart();
    MakeAssets();
    // Set before the sender starts, so that the first attempts after the restart reach the working
    // server.
    postRequestData->SetConfig({server.https.Url("/v1/encEvent")});
    StartCompanionUser();
    // No report is sent in this run, so both come from the saved outbox, in the order in which
    // they were made.
    ASSERT_TRUE(WaitForReports(2));
    auto reports = server.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(IdOf(reports[0].json), waiting[0].eventValidationId);
    EXPECT_EQ(IdOf(reports[1].json), waiting[1].eventValidationId);
    EXPECT_NE(reports[0].json.find("\"extraValue\":\"first\""), std::string::npos);
}
