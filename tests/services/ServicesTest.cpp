/*
 * Drives a running chroma-services over loopback sockets and also calls its NTP reply, store and
 * report key code directly in the test program. The ServicesTest fixture starts one process per
 * test, while ServicesStartTest just prepares a data folder and leaves each test to start, stop or
 * kill processes itself. The usual path is a report built by ReportJson, encrypted by
 * EncryptReport, posted to the HTTPS port and read back as JSON over the HTTP port. Ports are
 * known once ServiceProcess has read the program's first line, so a test must see Started() before
 * it builds a client.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include <openssl/x509.h>
#include <sqlite3.h>

#include "Ntp.h"
#include "ReportKey.h"
#include "ServiceProcess.h"
#include "Store.h"

namespace {

using servicetest::EncryptReport;
using servicetest::ReportJson;
using servicetest::ServiceProcess;
using Json = nlohmann::json;

// One service on ephemeral ports in a fresh data folder.
class ServicesTest : public ::testing::Test {
protected:
    // The key files go into the folder before the program starts, so it finds the shared pair
    // there. A failed ASSERT in SetUp makes gtest skip the test body, which is why the tests use
    // the ports without checking them again.
    void SetUp() override {
        servicetest::PrepareDataDir(dataDir);
        service = std::make_unique<ServiceProcess>(dataDir);
        ASSERT_TRUE(service->Started()) << service->Stderr();
    }

    // Gives a new client on each call, so a test with many requests keeps one in a local. The read
    // timeout turns a hanging server into an empty result after 10 seconds instead of a stuck test
    // run.
    httplib::Client Http() {
        httplib::Client c("127.0.0.1", service->http);
        c.set_read_timeout(10);
        c.set_tcp_nodelay(true);
        return c;
    }
    // The client is made on the first call, because the HTTPS port is not known until SetUp has
    // run, and is then kept for the rest of the test. Creation is not locked, so call this from
    // one thread; tests with several client threads build their own clients. Certificate checking
    // is off because the certificate comes from the test's data folder. The result is empty when
    // no answer came.
    httplib::Result PostReport(const std::string& body) {
        if (!https) {
            https = std::make_unique<httplib::SSLClient>("127.0.0.1", service->https);
            https->enable_server_certificate_verification(false);
            https->set_read_timeout(10);
            https->set_tcp_nodelay(true);
        }
        return https->Post("/v1/encEvent", body, "text/plain");
    }
    // Reads the stored reports back, newest first. With no answer it records a failure and returns
    // an empty array, so the size check in the caller fails as well.
    Json Reports() {
        auto res = Http().Get("/api/reports?limit=100");
        EXPECT_TRUE(res && res->status == 200);
        return res ? Json::parse(res->body) : Json::array();
    }

    // The order of these members matters. dataDir is built from temp, and members are destroyed in
    // reverse, so the service is stopped and waited for while its folder object still exists.
    testsupport::TempDir temp;
    std::filesystem::path dataDir = temp / "data";
    std::unique_ptr<ServiceProcess> service;
    std::unique_ptr<httplib::SSLClient> https;
};

// Both flags and the country differ from ReportJson's defaults (false, false, "DE"), so a field
// filled from a default instead of from the report would show. The last check compares parsed
// JSON, so the order of members does not count.
TEST_F(ServicesTest, ReportEncryptedWithTheReportCipherIsStoredDecryptedWithItsGateFields) {
    std::string json = ReportJson("k3Qz1718000000", "user-42", true, true, "TR");
    auto res = PostReport(EncryptReport(json));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    Json reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const Json& r = reports[0];
    EXPECT_TRUE(r["accepted"]);
    EXPECT_TRUE(r["isVpn"]);
    EXPECT_TRUE(r["isCheat"]);
    EXPECT_EQ(r["country"], "TR");
    EXPECT_EQ(r["eventType"], "score");
    EXPECT_EQ(r["report"], Json::parse(json));
}

TEST_F(ServicesTest, BodiesThatDoNotDecryptOrReadAsAReportAreStoredAsRejectedAnd400) {
    struct Case {
        const char* what;
        std::string body;
        const char* reason;
    };
    // Each body gets one step further than a plain failure would: the 24 Base64 letters decode to
    // 18 bytes, which is not a multiple of the 16-byte AES block, and the foreign key has a valid
    // AES length, so encrypting works here and the refusal has to come from the service. The last
    // body is valid JSON nested 100 deep, refused for its depth alone.
    const Case cases[] = {
        {"not Base64", "this is not base64!", "not Base64"},
        {"not whole blocks", "AAAAAAAAAAAAAAAAAAAAAAAA", "does not decrypt"},
        {"another key", EncryptReport(ReportJson("a"), "0123456789abcdef"), "does not decrypt"},
        {"not JSON", EncryptReport("hello"), "not valid JSON"},
        {"a JSON array", EncryptReport("[1,2]"), "not a JSON object"},
        {"a member of the wrong kind", EncryptReport(R"({"isVpn":"yes"})"), "isVpn"},
        {"too deep", EncryptReport(std::string(100, '[') + std::string(100, ']')), "deeper"},
    };
    for (const auto& c : cases) {
        auto res = PostReport(c.body);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, 400) << c.what;
    }
    Json reports = Reports();
    ASSERT_EQ(reports.size(), std::size(cases));
    // The cases were posted in order and the list is newest first, so the index runs backwards:
    // with seven cases, case 0 is reports[6] and case 6 is reports[0]. The reason is searched for
    // as a part of the text, so its full wording may change.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Json& r = reports[std::size(cases) - 1 - i];  // newest first
        EXPECT_FALSE(r["accepted"]) << cases[i].what;
        EXPECT_NE(r["reason"].get<std::string>().find(cases[i].reason), std::string::npos)
            << cases[i].what << ": " << r["reason"];
    }
}

TEST_F(ServicesTest, DashboardShowsStoredReportsWithTheirGateFieldsEscaped) {
    // The user id carries markup, so the page must show it in escaped form and not as a tag. The
    // second post gives the page a rejected entry as well.
    ASSERT_EQ(PostReport(EncryptReport(ReportJson("id-1", "<script>alert(1)</script>", true, false, "NL")))->status, 200);
    ASSERT_EQ(PostReport("garbage")->status, 400);

    auto res = Http().Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const std::string& page = res->body;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // Looks for the tag together with the text from the report, so a script tag of the page's own
    // would not fail the test.
    EXPECT_EQ(page.find("<script>alert(1)"), std::string::npos);
    EXPECT_NE(page.find("<td>NL</td>"), std::string::npos);
    // isCheat is false in this report, so of its two flags isVpn is the one that can give this
    // cell.
    EXPECT_NE(page.find("<td class=\"on\">true</td>"), std::string::npos);  // isVpn
    EXPECT_NE(page.find("rejected"), std::string::npos);
    EXPECT_NE(page.find("id-1"), std::string::npos);
    EXPECT_NE(page.find("PlumoPostRequestData"), std::string::npos);  // the documents to edit
}

TEST_F(ServicesTest, DashboardAnswersOnlyItsOwnOrigin) {
    auto c = Http();
    // httplib fills in a matching Host when the headers name none, so this request differs from a
    // good one by its Origin alone. The next one is the reverse: a foreign Host and no Origin.
    EXPECT_EQ(c.Put("/api/documents/PlumoPostRequestData", {{"Origin", "http://evil.example"}}, "{}", "application/json")->status,
              403);
    EXPECT_EQ(c.Get("/api/documents", {{"Host", "rebound.example:8470"}})->status, 403);
    // The own origin includes the port, which is a new one at each start and so has to be built at
    // run time.
    std::string own = "http://127.0.0.1:" + std::to_string(service->http);
    EXPECT_EQ(c.Put("/api/documents/PlumoPostRequestData", {{"Origin", own}}, R"({"uri":"https://127.0.0.1:1/x"})",
                    "application/json")
                  ->status,
              200);
}

TEST_F(ServicesTest, DocumentEditsAreStoredOnlyWhenTheyAreJson) {
    auto c = Http();
    // Kept to compare with the whole set after the refused edits: a bad edit must leave all
    // documents as they were, not just the one it named.
    auto before = Json::parse(c.Get("/api/documents")->body);
    ASSERT_TRUE(before.contains("DefaultAdvertisementData"));

    struct Case {
        std::string text;
        int status;
    };
    // The first two are not JSON. The third is well-formed but nested 64 deep, and the fourth is
    // 70 KB of blanks before a valid object, so its size is what earns it 413 instead of 400.
    const Case bad[] = {
        {"{\"isInterstitialsActive\": tru", 400},
        {"not json at all", 400},
        {std::string(64, '[') + std::string(64, ']'), 400},
        {std::string(70 * 1024, ' ') + "{}", 413},
    };
    for (const auto& b : bad) {
        auto res = c.Put("/api/documents/DefaultAdvertisementData", b.text, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, b.status) << b.text.substr(0, 40);
        EXPECT_NE(Json::parse(res->body)["error"].get<std::string>(), "");
    }
    EXPECT_EQ(Json::parse(c.Get("/api/documents")->body), before);
    // The path decodes to a name with a quote and a semicolon, which is refused although the body
    // is valid JSON.
    EXPECT_EQ(c.Put("/api/documents/x'%3B--", "{}", "application/json")->status, 400);

    std::string edited = R"({"isInterstitialsActive":false})";
    ASSERT_EQ(c.Put("/api/documents/DefaultAdvertisementData", edited, "application/json")->status, 200);
    // An empty body is the one text that is not JSON and still gets 200: it clears the document,
    // and the fetch below then leaves that parameter out.
    ASSERT_EQ(c.Put("/api/documents/PlumoPostRequestData", "", "application/json")->status, 200);
    auto fetched = Json::parse(c.Post("/remote-config/fetch", R"({"appInstanceId":"i1"})", "application/json")->body);
    // Parameters are texts that hold JSON, not nested objects, so the edited text must come back
    // character for character.
    EXPECT_EQ(fetched["parameters"]["DefaultAdvertisementData"], edited);
    EXPECT_FALSE(fetched["parameters"].contains("PlumoPostRequestData"));  // no value
    EXPECT_TRUE(fetched["parameters"].contains("DefaultFirebaseCheckpointData"));
}

TEST_F(ServicesTest, DashboardRefusesRepeatedOrMalformedHostAndOrigin) {
    std::string port = std::to_string(service->http), own = "http://127.0.0.1:" + port;
    struct Case {
        const char* what;
        httplib::Headers headers;
        int status;
    };
    // The request body names no setting, so the status depends on the headers alone.
    // httplib::Headers is a multimap, which lets a case send Host or Origin twice. The origin on
    // port 1 has the right host and is still refused, since an origin includes its port.
    const Case cases[] = {
        {"a v6 loopback name with a port", {{"Host", "[::1]:" + port}}, 200},
        {"a v6 loopback name and the own origin", {{"Host", "localhost:" + port}, {"Origin", "http://localhost:" + port}}, 200},
        {"text after a v6 name", {{"Host", "[::1]evil.com"}}, 403},
        {"text after the port", {{"Host", "127.0.0.1:" + port + "evil.com"}}, 403},
        {"an empty port", {{"Host", "127.0.0.1:"}}, 403},
        {"two hosts", {{"Host", "127.0.0.1:" + port}, {"Host", "evil.example"}}, 403},
        {"two origins", {{"Origin", own}, {"Origin", "http://evil.example"}}, 403},
        {"text after the origin's port", {{"Origin", own + "evil.com"}}, 403},
        {"an origin on another port", {{"Origin", "http://127.0.0.1:1"}}, 403},
    };
    auto c = Http();
    for (const auto& k : cases) {
        auto res = c.Put("/api/settings", k.headers, "{}", "application/json");
        ASSERT_TRUE(res) << k.what;
        EXPECT_EQ(res->status, k.status) << k.what;
    }
}

// Seven posts leave four rows. The four with the first validation id become one, even though the
// last of them names another user, the other id adds one, and the two rejected bodies add one each
// because they have no id to match on.
TEST_F(ServicesTest, ReportResentWithItsValidationIdIsAcknowledgedAndKeptOnce) {
    std::string body = EncryptReport(ReportJson("k3Qz1718000000"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PostReport(body)->status, 200);
    EXPECT_EQ(PostReport(EncryptReport(ReportJson("k3Qz1718000000", "user-2")))->status, 200);
    EXPECT_EQ(PostReport(EncryptReport(ReportJson("zz9A1718000001")))->status, 200);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(PostReport("garbage")->status, 400);  // rejected: each kept
    Json reports = Reports();
    std::vector<std::string> ids;
    // Rejected entries have no report to take an id from, so a dash stands in for them and the
    // whole order can be compared at once.
    for (const auto& r : reports) ids.push_back(r["accepted"] ? r["report"]["eventValidationId"].get<std::string>() : "-");
    EXPECT_EQ(ids, (std::vector<std::string>{"-", "-", "zz9A1718000001", "k3Qz1718000000"}));
    EXPECT_EQ(reports[3]["report"]["userKeyId"], "user-1");  // the first one stays
}

TEST_F(ServicesTest, FetchInsideTheThrottleIsRefusedWithTheTimeItEnds) {
    auto c = Http();
    // One hour is far longer than the test runs, so the second fetch falls inside the throttle
    // however slow the machine is. The two refused changes that follow must leave this value in
    // force, as the 429 below shows.
    ASSERT_EQ(c.Put("/api/settings", R"({"fetchThrottleSeconds":3600})", "application/json")->status, 200);
    EXPECT_EQ(c.Put("/api/settings", R"({"fetchThrottleSeconds":-1})", "application/json")->status, 400);
    EXPECT_EQ(c.Put("/api/settings", R"({"noSuchSetting":1})", "application/json")->status, 400);

    auto first = c.Post("/remote-config/fetch", R"({"appInstanceId":"phone-1"})", "application/json");
    ASSERT_EQ(first->status, 200);
    auto firstJson = Json::parse(first->body);
    EXPECT_EQ(firstJson["status"], "success");
    // One parameter for each of the five seeded documents.
    EXPECT_EQ(firstJson["parameters"].size(), 5u);

    auto second = c.Post("/remote-config/fetch", R"({"appInstanceId":"phone-1"})", "application/json");
    ASSERT_EQ(second->status, 429);
    auto secondJson = Json::parse(second->body);
    EXPECT_EQ(secondJson["status"], "throttled");
    // The end is counted from the time reported by the first fetch, not from the refused one, so
    // the sum is exact: fetchTimeMs plus 3600 seconds times 1000. No tolerance is needed.
    EXPECT_EQ(secondJson["throttledUntilMs"].get<std::int64_t>(), firstJson["fetchTimeMs"].get<std::int64_t>() + 3600000);
    EXPECT_FALSE(secondJson.contains("parameters"));

    // The throttle is kept per app instance, so another id can fetch at once.
    EXPECT_EQ(c.Post("/remote-config/fetch", R"({"appInstanceId":"phone-2"})", "application/json")->status, 200);
    EXPECT_EQ(c.Post("/remote-config/fetch", R"({"appInstanceId":7})", "application/json")->status, 400);
}

TEST_F(ServicesTest, HugeBodiesAre413AndTheServerGoesOn) {
    // 204800 letters 'A' are valid Base64 and decode to 153600 bytes, which is 9600 whole AES
    // blocks. Only the length of this body can therefore be the reason for a 413.
    auto res = PostReport(std::string(200 * 1024, 'A'));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    auto http = Http();
    auto big = http.Post("/collect/app-analytics", std::string(2 * 1024 * 1024, ' '), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(PostReport(EncryptReport(ReportJson("after")))->status, 200);
    EXPECT_EQ(http.Get("/api/health")->body, "ok");
}

TEST_F(ServicesTest, MalformedHttpIsAnsweredAndTheServerGoesOn) {
    const std::string inputs[] = {"GARBAGE\r\n\r\n", "GET /api/health HTTP/9.9 extra\r\n\r\n",
                                  "POST /collect/social HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
                                  std::string("GET /") + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n",
                                  std::string("\0\1\2\3\xff", 5)};
    // Raw sockets are used because an HTTP client library would not send such bytes. Each input
    // gets its own connection, so one the server closes does not affect the next.
    for (const auto& input : inputs) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(service->http));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Bounds the wait for a reply to 5 seconds per input.
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        send(fd, input.data(), input.size(), MSG_NOSIGNAL);
        // Ends the sending side, so the server sees the end of the input instead of waiting for
        // the rest of an unfinished request. The receiving side stays open for the reply.
        shutdown(fd, SHUT_WR);
        char buffer[256] = {};
        ssize_t n = recv(fd, buffer, sizeof buffer - 1, 0);
        close(fd);
        // Closing the connection without a word is accepted too: recv then gives 0, or -1 after a
        // reset or timeout. When bytes do arrive, they must begin as an HTTP/1.1 status line,
        // whose first nine characters are compared.
        if (n > 0) {
            EXPECT_EQ(std::string(buffer, 9), "HTTP/1.1 ") << input.substr(0, 30);
        }
        EXPECT_NE(std::string(buffer).find(" 200 "), 9u) << input.substr(0, 30);
    }
    EXPECT_EQ(Http().Get("/api/health")->body, "ok");
}

// A loopback connection to `port` that has sent `bytes`; -1 when none could be made.
int OpenHolding(int port, const std::string& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    // With empty bytes the connection is made and stays silent, which the tests use for idle
    // clients.
    if (!bytes.empty()) send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // The descriptor now belongs to the caller, who has to close it; until then the connection
    // stays open.
    return fd;
}

TEST_F(ServicesTest, ReportsAreAnsweredWhileSlowAndIdleClientsHoldConnections) {
    // Clients that stopped inside a request or a handshake, and clients that never said a word,
    // on both ports: more of each than the server has workers.
    std::vector<int> held;
    // The HTTP request stops inside a header value and so never reaches its blank line. The three
    // bytes on the HTTPS port are the start of a TLS handshake record, whose header alone takes
    // five bytes. The length is passed to the string explicitly.
    for (int i = 0; i < 60; ++i) {
        held.push_back(OpenHolding(service->http, "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
        held.push_back(OpenHolding(service->https, std::string("\x16\x03\x01", 3)));
    }
    for (int i = 0; i < 300; ++i) {
        held.push_back(OpenHolding(service->http, ""));
        held.push_back(OpenHolding(service->https, ""));
    }
    // A connection that could not be made would quietly lower the load, so all 720 (60 and 300 on
    // each of the two ports) must be open before the reports are sent.
    EXPECT_EQ(std::count(held.begin(), held.end(), -1), 0);
    httplib::SSLClient c("127.0.0.1", service->https);
    c.enable_server_certificate_verification(false);
    // Short limits make a starved server show up as an empty result that the loop below can report
    // by number.
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    for (int i = 0; i < 5; ++i) {
        auto res = c.Post("/v1/encEvent", EncryptReport(ReportJson("held-" + std::to_string(i))), "text/plain");
        ASSERT_TRUE(res) << "no answer to report " << i << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
    }
    auto health = Http().Get("/api/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->body, "ok");
    // Closed only after the reports and the health check are answered, since closing earlier would
    // free the server before the point is proved.
    for (int fd : held)
        if (fd >= 0) close(fd);
}

TEST_F(ServicesTest, CollectorsKeepEventsInArrivalOrderAndIgnoreRepeatedSequences) {
    auto c = Http();
    // Builds a batch from name and sequence pairs. The sequence is also written as the "level"
    // parameter, which lets the check at the end tell whose parameters were stored.
    auto batch = [](const std::string& service, std::vector<std::pair<std::string, int>> events) {
        Json j = {{"device", "dev-1"}, {"events", Json::array()}};
        for (auto& [name, seq] : events)
            j["events"].push_back({{"service", service}, {"name", name}, {"parameters", {{"level", seq}}}, {"sequence", seq}});
        return j.dump();
    };
    auto a = c.Post("/collect/app-analytics", batch("app-analytics", {{"first", 1}, {"second", 2}}), "application/json");
    ASSERT_EQ(a->status, 200);
    EXPECT_EQ(Json::parse(a->body), Json::parse(R"({"stored":2,"repeated":0,"refused":[]})"));
    // Sequence 1 was already used by the same device for app-analytics. It is still stored here,
    // so repeats are judged within one service.
    ASSERT_EQ(c.Post("/collect/game-analytics", batch("game-analytics", {{"third", 1}}), "application/json")->status, 200);
    // Sequence 2 was sent before and counts as repeated, while 3 is new, which gives one stored
    // and one repeated.
    auto again = c.Post("/collect/app-analytics", batch("app-analytics", {{"second", 2}, {"fourth", 3}}), "application/json");
    EXPECT_EQ(Json::parse(again->body), Json::parse(R"({"stored":1,"repeated":1,"refused":[]})"));

    // A bad event is named in the reply and not stored; the good ones beside it are.
    struct Bad {
        std::string event;
        const char* error;
    };
    const Bad bad[] = {
        {R"({"service":"game-analytics","name":"wrong service","sequence":20})", "events[1].service must be \"app-analytics\""},
        {R"({"service":"app-analytics","name":"","sequence":21})", "events[1].name must be a text of 1 to 256 bytes"},
        {R"({"service":"app-analytics","name":"n","sequence":-1})", "events[1].sequence must be a whole number from 0"},
        {R"({"service":"app-analytics","name":"n","sequence":22,"parameters":[]})", "events[1].parameters must be an object"},
        {R"("not an event")", "events[1] is not an object"},
    };
    // Starts above the sequences used so far (1 to 3, and 20 to 22 in the bad events), because a
    // good event with a used number would count as repeated and spoil the expected reply. Each
    // round takes two numbers, so the five rounds use 30 to 39.
    int seq = 30;
    for (const auto& b : bad) {
        const std::string good = R"({"service":"app-analytics","name":"good","sequence":)";
        // The bad event stands between two good ones, which is why every expected message speaks
        // of events[1] and why storing must go on after it.
        const std::string body = R"({"events":[)" + good + std::to_string(seq) + "}," + b.event + "," + good +
                                 std::to_string(seq + 1) + "}]}";
        seq += 2;
        auto reply = c.Post("/collect/app-analytics", body, "application/json");
        ASSERT_EQ(reply->status, 200) << b.event;
        // Json::array is spelled out because nlohmann reads a plain brace list of text and value
        // pairs as an object. The result is an array with one object in it.
        EXPECT_EQ(Json::parse(reply->body), (Json{{"stored", 2}, {"repeated", 0}, {"refused", Json::array({{{"index", 1}, {"error", b.error}}})}}))
            << b.event;
    }
    // A body that is not a batch stores nothing.
    for (const char* body : {R"({"events":{}})", "{\"events\":["})
        EXPECT_EQ(c.Post("/collect/app-analytics", body, "application/json")->status, 400) << body;
    EXPECT_EQ(c.Post("/collect/nobody", batch("nobody", {{"x", 1}}), "application/json")->status, 404);

    auto events = Json::parse(c.Get("/api/events")->body);
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e["service"].get<std::string>() + ":" + e["name"].get<std::string>());
    std::vector<std::string> expected{"app-analytics:first", "app-analytics:second", "game-analytics:third",
                                      "app-analytics:fourth"};
    // Two good events from each of the five bad batches, so ten entries follow the first four. The
    // list is in order of arrival across services, not grouped by service.
    expected.insert(expected.end(), 2 * std::size(bad), "app-analytics:good");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(events[0]["parameters"], Json::parse(R"({"level":1})"));
    EXPECT_EQ(events[0]["device"], "dev-1");
}

TEST_F(ServicesTest, DashboardEventListFiltersPagesAndExports) {
    auto c = Http();
    // Takes the events as ready-made JSON text. The ASSERT leaves just this lambda when it fails,
    // and the test body goes on with the failure recorded.
    auto post = [&](const std::string& service, const std::string& device, const std::string& events) {
        ASSERT_EQ(c.Post("/collect/" + service, R"({"device":")" + device + R"(","events":[)" + events + "]}",
                         "application/json")->status, 200);
    };
    post("game-analytics", "dev-1",
         R"({"service":"game-analytics","name":"level_start","parameters":{"level":1},"sequence":1},)"
         R"({"service":"game-analytics","name":"level_start","parameters":{"level":2},"sequence":2},)"
         R"({"service":"game-analytics","name":"=cmd|' /C calc'!A0","parameters":{"Note":"Big Win"},"sequence":3})");
    post("app-analytics", "@dev-2", R"({"service":"app-analytics","name":"-open","parameters":{},"sequence":1})");

    // Runs a query and returns the sequences found, in the order of the page. The two devices both
    // use sequence 1, so a test that needs to tell them apart must look at the service too.
    auto find = [&](const std::string& query) {
        auto res = c.Get("/api/events/find?" + query);
        EXPECT_EQ(res->status, 200) << query << res->body;
        auto page = Json::parse(res->body);
        std::vector<std::int64_t> seqs;
        for (const auto& e : page["events"]) seqs.push_back(e["sequence"].get<std::int64_t>());
        return seqs;
    };
    using Seqs = std::vector<std::int64_t>;
    EXPECT_EQ(find(""), (Seqs{1, 3, 2, 1}));  // newest first
    EXPECT_EQ(find("service=game-analytics&name=level_start"), (Seqs{2, 1}));
    // %40 is the at sign, which belongs to the device's name here.
    EXPECT_EQ(find("device=%40dev-2"), (Seqs{1}));
    EXPECT_EQ(find("q=big%20WIN"), (Seqs{3}));  // the search ignores case
    EXPECT_EQ(find("q=%25"), Seqs{});            // no pattern characters: a percent sign is a percent sign
    // Decodes to x' OR '1'='1. It has to be compared as plain text, and no device has that name;
    // read as part of a query it would match every event.
    EXPECT_EQ(find("device=x'%20OR%20'1'='1"), Seqs{});
    // A start one minute ahead of the clock leaves out everything stored so far.
    EXPECT_EQ(find("from=" + std::to_string(services::NowMs() + 60000)), Seqs{});

    // Of the four events the first page takes three, with sequences 1, 3 and 2, and reports more.
    // The id of the last one is passed as "before", which excludes that event itself, so the
    // second page holds just the oldest one.
    auto first = Json::parse(c.Get("/api/events/find?limit=3")->body);
    EXPECT_TRUE(first["more"]);
    auto next = Json::parse(c.Get("/api/events/find?limit=3&before=" + std::to_string(first["events"][2]["id"].get<int>()))->body);
    EXPECT_FALSE(next["more"]);
    ASSERT_EQ(next["events"].size(), 1u);
    EXPECT_EQ(next["events"][0]["sequence"], 1);
    EXPECT_EQ(next["events"][0]["service"], "game-analytics");

    for (const char* bad : {"before=0", "before=x", "from=-1", "to=soon", "limit=", "format=xml"}) {
        // The format matters only to the export, so that case goes there and the others go to the
        // search.
        auto res = c.Get(std::string(std::string(bad).rfind("format", 0) == 0 ? "/api/events/export?" : "/api/events/find?") + bad);
        EXPECT_EQ(res->status, 400) << bad;
    }
    // 300 bytes is longer than the 256 the collectors allow for a name, and such a filter is
    // refused instead of finding nothing.
    EXPECT_EQ(c.Get("/api/events/find?name=" + std::string(300, 'n'))->status, 400);
    EXPECT_EQ(c.Get("/api/events/find?limit=99999999")->status, 200);  // a page size is capped

    // Cells a spreadsheet would run as formulas are quoted and kept as text.
    auto csv = c.Get("/api/events/export?format=csv&q=&from=0");
    ASSERT_EQ(csv->status, 200);
    EXPECT_NE(csv->get_header_value("Content-Type").find("text/csv"), std::string::npos);
    // The name begins with an equals sign, so an apostrophe is put before it. The device and name
    // on the next line get the same for the at sign and the minus.
    EXPECT_NE(csv->body.find(R"(,"'=cmd|' /C calc'!A0",)"), std::string::npos) << csv->body;
    EXPECT_NE(csv->body.find(R"("'@dev-2",1,"'-open",{})"), std::string::npos) << csv->body;
    // CSV doubles a quote inside a quoted cell, so {"level":2} is written as "{""level"":2}".
    EXPECT_NE(csv->body.find(R"("{""level"":2}")"), std::string::npos) << csv->body;
    auto json = Json::parse(c.Get("/api/events/export?format=json&service=app-analytics")->body);
    ASSERT_EQ(json.size(), 1u);
    // The JSON export keeps the name as it was sent, without the apostrophe the CSV adds.
    EXPECT_EQ(json[0]["name"], "-open");

    ASSERT_EQ(c.Post("/api/push", R"({"device":"dev-1","title":"Hi","body":"Come back"})", "application/json")->status, 200);
    auto device = Json::parse(c.Get("/api/device?id=dev-1")->body);
    EXPECT_EQ(device["events"].size(), 3u);
    EXPECT_EQ(device["push"][0]["title"], "Hi");
    EXPECT_EQ(c.Get("/api/device")->status, 400);
    EXPECT_EQ(c.Get("/api/events/find", {{"Host", "rebound.example"}})->status, 403);
    EXPECT_EQ(c.Get("/api/events/export?format=csv", {{"Origin", "http://evil.example"}})->status, 403);
}

TEST_F(ServicesTest, PushMessagesAreHeldForTheirDevice) {
    auto c = Http();
    auto added = c.Post("/api/push", R"({"device":"token-1","title":"Hi","body":"Come back","data":{"k":"v"}})",
                        "application/json");
    ASSERT_EQ(added->status, 200);
    EXPECT_EQ(c.Post("/api/push", R"({"device":"../x","title":"a","body":"b"})", "application/json")->status, 400);
    // Reading does not use up a message: the same one is asked for again below, and a client moves
    // on by passing the last id it has seen.
    auto held = Json::parse(c.Get("/push/token-1")->body)["messages"];
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["title"], "Hi");
    EXPECT_EQ(held[0]["data"]["k"], "v");
    // The position is exclusive, so asking after the id just received gives nothing. The next line
    // shows that another device does not see the message either.
    EXPECT_TRUE(Json::parse(c.Get("/push/token-1?after=" + std::to_string(held[0]["id"].get<int>()))->body)["messages"].empty());
    EXPECT_TRUE(Json::parse(c.Get("/push/token-2")->body)["messages"].empty());
    // A position that is not a held id's form must not send everything again.
    for (const char* after : {"abc", "-1", "1e3", "12x", "%201", "", "99999999999999999999"}) {
        auto res = c.Get(std::string("/push/token-1?after=") + after);
        ASSERT_TRUE(res) << after;
        EXPECT_EQ(res->status, 400) << after;
    }
    EXPECT_EQ(c.Get("/api/events?after=abc")->status, 400);
    EXPECT_EQ(c.Get("/api/events?limit=99999999")->status, 200);  // a page size is capped
}

TEST_F(ServicesTest, LookupsAnswerFromTheirSettings) {
    auto c = Http();
    // Before publicIp is set, the answer is the caller's own address, which is loopback here. Once
    // it is set, the setting wins.
    EXPECT_EQ(c.Get("/ip")->body, "127.0.0.1");
    ASSERT_EQ(c.Put("/api/settings", R"({"publicIp":"203.0.113.9","geoCountryName":"Türkiye","geoCountryCode":"TR"})",
                    "application/json")
                  ->status,
              200);
    EXPECT_EQ(c.Get("/ip")->body, "203.0.113.9");
    auto geo = Json::parse(c.Get("/geo/203.0.113.9/json/")->body);
    EXPECT_EQ(geo["country_code"], "TR");
    // The name holds a letter outside ASCII, so this also shows that UTF-8 text comes back
    // unharmed from the settings.
    EXPECT_EQ(geo["country_name"], "Türkiye");
    EXPECT_EQ(c.Get("/geo/not-an-ip/json/")->status, 400);
    EXPECT_EQ(c.Put("/api/settings", R"({"geoCountryCode":"turkey"})", "application/json")->status, 400);
    EXPECT_EQ(c.Get("/privacy-policy/")->status, 200);
    EXPECT_EQ(c.Get("/terms-of-use/")->status, 200);
}

TEST_F(ServicesTest, NtpResponderAnswersWithTheCurrentTime) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(service->ntp));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // UDP does not report a missing answer, so without this limit recv would wait forever.
    timeval tv{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // 0x1B is 00 011 011 in bits: no leap warning, version 3, mode 3 for a client. The mark in
    // byte 47 is the last byte of the transmit time, which a server has to copy into bytes 24 to
    // 31 of its reply.
    unsigned char request[48] = {0x1B};
    request[47] = 0x5A;
    ASSERT_EQ(send(fd, request, sizeof request, 0), 48);
    // Larger than a reply should be, so that one with extra bytes would give a count other than 48
    // instead of being cut to fit.
    unsigned char reply[64];
    ASSERT_EQ(recv(fd, reply, sizeof reply, 0), 48);
    close(fd);
    EXPECT_EQ(reply[0] & 7, 4);
    EXPECT_EQ(reply[31], 0x5A);  // originate = our transmit time
    // The transmit seconds are in bytes 40 to 43, highest first. The top byte is widened before
    // the shift because it is above 127 for present dates, and shifting it by 24 as an int would
    // run into the sign bit.
    std::uint64_t seconds = (std::uint64_t{reply[40]} << 24) | (reply[41] << 16) | (reply[42] << 8) | reply[43];
    // NTP counts seconds from 1900 and Unix from 1970; the difference is 2208988800 seconds.
    auto now = static_cast<std::int64_t>(std::time(nullptr)) + 2208988800LL;
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(now), 5.0);
}

TEST(NtpReply, TimeStampAndRequestsThatGetNoAnswer) {
    std::string request(48, '\0');
    request[0] = 0x1B;
    // 2024-01-01 00:00:00.5 UTC: NTP seconds 3913056000, fraction one half.
    std::int64_t ns = (3913056000LL - 2208988800LL) * 1000000000LL + 500000000LL;
    std::string reply = services::NtpReply(request, ns);
    ASSERT_EQ(reply.size(), 48u);
    // Reads four bytes, highest first. The cast to unsigned char keeps bytes above 127 from being
    // extended with their sign and spoiling the higher bits.
    auto word = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(reply[at + i]);
        return v;
    };
    EXPECT_EQ(word(40), 3913056000u);
    // The fraction is in units of 1/2^32 second, so half a second is 2^31, or 2147483648.
    EXPECT_EQ(word(44), 2147483648u);
    EXPECT_EQ(reply[0], 0x1C);  // version 3, server

    // The first byte is still that of a client request, so the missing 48th byte is the sole
    // reason for no answer.
    EXPECT_TRUE(services::NtpReply(std::string(47, '\x1B'), ns).empty());  // short
    std::string server = request;
    // 0x1C changes only the mode, from 3 (client) to 4 (server). Two servers that answered such
    // packets could go on replying to each other.
    server[0] = 0x1C;
    EXPECT_TRUE(services::NtpReply(server, ns).empty());  // not a client request
}

// Prepares the folder with its key but starts nothing, so each test can choose arguments, plant
// files first or start the program more than once.
class ServicesStartTest : public ::testing::Test {
protected:
    testsupport::TempDir temp;
    std::filesystem::path dataDir = temp / "data";
    void SetUp() override { servicetest::PrepareDataDir(dataDir); }
};

TEST_F(ServicesStartTest, SecondInstanceOnTheSamePortsExitsWithOne) {
    ServiceProcess first(dataDir);
    ASSERT_TRUE(first.Started()) << first.Stderr();
    // Each port alone, so every listener is checked.
    const std::vector<std::vector<std::string>> taken = {
        {"--http-port", std::to_string(first.http), "--https-port", "0", "--ntp-port", "0"},
        {"--http-port", "0", "--https-port", std::to_string(first.https), "--ntp-port", "0"},
        {"--http-port", "0", "--https-port", "0", "--ntp-port", std::to_string(first.ntp)},
    };
    int n = 0;
    for (const auto& args : taken) {
        // Each later instance gets a data folder of its own, so the taken port is the one thing it
        // shares with the first.
        auto other = temp / ("other" + std::to_string(n++));
        servicetest::PrepareDataDir(other);
        ServiceProcess second(other, args);
        EXPECT_FALSE(second.Started());
        // ReadPorts has already waited for a program that ended without giving ports, so this
        // returns the stored exit code.
        EXPECT_EQ(second.Wait(), 1);
        EXPECT_NE(second.Stderr().find("in use"), std::string::npos) << second.Stderr();
    }
    httplib::Client c("127.0.0.1", first.http);
    EXPECT_EQ(c.Get("/api/health")->body, "ok");
}

// Seeded documents send the game to this instance, whatever ports it got; a later start on other
// ports moves the documents still as seeded and keeps an edited one.
TEST_F(ServicesStartTest, SeededDocumentsNameTheInstancesOwnPorts) {
    auto documents = [](const ServiceProcess& s) {
        httplib::Client c("127.0.0.1", s.http);
        auto reply = c.Get("/api/documents");
        return reply && reply->status == 200 ? Json::parse(reply->body) : Json::object();
    };
    // A document is a text that holds JSON, so it is parsed a second time here to reach one of its
    // fields.
    auto endpoint = [](const Json& docs, const char* name, const char* field) {
        return Json::parse(docs[name].get<std::string>())[field].get<std::string>();
    };
    std::string editedLink;
    // Both rounds use the same data folder. The process of the first round is stopped by its
    // destructor at the end of the loop body, before the second one opens the folder.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ServiceProcess s(dataDir, {"--port", "0"});
        ASSERT_TRUE(s.Started()) << s.Stderr();
        const Json docs = documents(s);
        EXPECT_EQ(endpoint(docs, "PlumoPostRequestData", "uri"),
                  "https://127.0.0.1:" + std::to_string(s.https) + "/v1/encEvent");
        if (start == 0) {
            EXPECT_EQ(endpoint(docs, "PlumoAppRedirectionData", "androidLink"),
                      "http://127.0.0.1:" + std::to_string(s.http) + "/store/plumo-rewards");
            // Port 1 is not one the service was given, so if the second start rewrote the link,
            // the text would differ.
            editedLink = R"({"frequency":[2],"androidLink":"http://127.0.0.1:1/store"})";
            httplib::Client c("127.0.0.1", s.http);
            ASSERT_EQ(c.Put("/api/documents/PlumoAppRedirectionData", editedLink, "application/json")->status, 200);
        } else {
            EXPECT_EQ(docs["PlumoAppRedirectionData"], editedLink);
        }
        // The seeded texts must have their address placeholders filled in; one left over would
        // still contain this opening.
        for (const auto& [name, value] : docs.items())
            EXPECT_EQ(value.get<std::string>().find("{http"), std::string::npos) << name;
    }
}

TEST_F(ServicesStartTest, HostMustBeLoopback) {
    // Addresses for all interfaces in v4 and v6, a private network address and a name: none of
    // them is loopback, so the program must end before it listens.
    for (const char* host : {"0.0.0.0", "192.168.1.10", "example.com", "::"}) {
        ServiceProcess refused(dataDir, {"--host", host, "--port", "0"});
        EXPECT_FALSE(refused.Started()) << host;
        EXPECT_EQ(refused.Wait(), 1) << host;
        EXPECT_NE(refused.Stderr().find("loopback"), std::string::npos) << refused.Stderr();
    }
    ServiceProcess other(dataDir, {"--host", "127.0.0.2", "--port", "0"});
    EXPECT_TRUE(other.Started()) << other.Stderr();
}

TEST_F(ServicesStartTest, StopsCleanlyOnSigintAndSigterm) {
    for (int sig : {SIGINT, SIGTERM}) {
        ServiceProcess s(dataDir);
        ASSERT_TRUE(s.Started());
        // The first line is a JSON object of ports, with one colon per member, so three colons
        // mean http, https and ntp and nothing more.
        EXPECT_EQ(std::count(s.FirstLine().begin(), s.FirstLine().end(), ':'), 3);
        s.Signal(sig);
        // Wait gives a negative number when a signal ended the process, so 0 shows that the
        // program handled the signal and left by itself. The second round then starts on the
        // folder the first one left.
        EXPECT_EQ(s.Wait(), 0);
    }
}

TEST_F(ServicesStartTest, DamagedDatabaseIsKeptAsideAndANewOneMade) {
    {
        // The stream is a temporary and is closed at the end of the statement, so the bytes are on
        // file before the service starts.
        std::ofstream(dataDir / "chroma-services.db", std::ios::binary) << std::string(8192, 'x');
    }
    ServiceProcess s(dataDir);
    ASSERT_TRUE(s.Started()) << s.Stderr();
    std::string err = s.Stderr();
    // The whole error output is a single line, so the damage is reported once and nothing else is.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("damaged"), std::string::npos);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        if (entry.path().filename().string().rfind("chroma-services.db.damaged-", 0) == 0) {
            ++aside;
            // The file set aside must hold the old bytes unchanged, so that its owner can still
            // try to recover it.
            EXPECT_EQ(engine::Files::ReadAllText(entry.path()), std::string(8192, 'x'));
        }
    EXPECT_EQ(aside, 1);
    httplib::Client c("127.0.0.1", s.http);
    EXPECT_EQ(Json::parse(c.Get("/api/documents")->body).size(), 5u);  // seeded anew
}

TEST_F(ServicesStartTest, DatabaseWithForeignTablesIsKeptAsideAndANewOneMade) {
    // The second table has the name of one the service uses but other columns, so a check by table
    // name alone would take the file for the service's own.
    const char* schemas[] = {
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);",
        "CREATE TABLE reports (id INTEGER PRIMARY KEY, note TEXT);",
    };
    for (const char* schema : schemas) {
        std::filesystem::path file = dataDir / "chroma-services.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Read after sqlite3_close, when the table is in the file, to be compared with the file
        // set aside.
        std::string kept = engine::Files::ReadAllText(file).value();
        {
            // The block ends the process before the folder is searched and its files are removed.
            ServiceProcess s(dataDir);
            ASSERT_TRUE(s.Started()) << s.Stderr();
            EXPECT_NE(s.Stderr().find("not the service's"), std::string::npos) << s.Stderr();
            httplib::SSLClient https("127.0.0.1", s.https);
            https.enable_server_certificate_verification(false);
            // A stored report proves that the new database has the right reports table, which
            // merely starting would not.
            auto res = https.Post("/v1/encEvent", EncryptReport(ReportJson("after-foreign")), "text/plain");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200) << schema;
        }
        std::vector<std::filesystem::path> aside;
        // SQLite's companion files with -wal and -shm may be moved along with the database, so
        // they are left out of the count.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            if (std::string name = entry.path().filename().string();
                name.rfind("chroma-services.db.foreign-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u) << schema;
        EXPECT_EQ(engine::Files::ReadAllText(aside[0]), kept);
        // Both files go, so that the next schema starts with an empty place and its count of one
        // is its own.
        std::filesystem::remove(aside[0]);
        std::filesystem::remove(file);
    }
}

TEST_F(ServicesStartTest, KilledWhileTakingReportsLosesNoAcknowledgedReport) {
    std::signal(SIGPIPE, SIG_IGN);  // the clients write on sockets the kill closes
    auto s = std::make_unique<ServiceProcess>(dataDir);
    ASSERT_TRUE(s->Started()) << s->Stderr();
    std::mutex mutex;
    // Holds the ids the clients saw answered with 200, which is the promise under test. It is
    // shared by four threads and guarded by the mutex.
    std::set<std::string> acknowledged;
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            httplib::SSLClient c("127.0.0.1", s->https);
            c.enable_server_certificate_verification(false);
            c.set_read_timeout(5);
            c.set_tcp_nodelay(true);
            for (int i = 0; !stop; ++i) {
                std::string id = "t" + std::to_string(t) + "-" + std::to_string(i);
                auto res = c.Post("/v1/encEvent", EncryptReport(ReportJson(id)), "text/plain");
                // No answer means the process is gone or the read timed out. The report may or may
                // not be stored, so its id is not recorded.
                if (!res) break;
                if (res->status == 200) {
                    std::lock_guard lock(mutex);
                    acknowledged.insert(id);
                }
            }
        });
    // Waits up to 5 seconds (500 times 10 ms) for 200 acknowledged reports, so the kill lands in
    // the middle of the work. A slow machine goes on with fewer, as long as there is at least one.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 200) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught, so no shutdown code gets to run and what is found later was
    // written while serving.
    s->Signal(SIGKILL);
    EXPECT_EQ(s->Wait(), -SIGKILL);
    stop = true;
    for (auto& c : clients) c.join();
    ASSERT_GT(acknowledged.size(), 0u);

    // Opened in this program once the killed one has been waited for and the clients have ended,
    // so nothing else is using the files.
    services::Store store(dataDir / "chroma-services.db");
    std::set<std::string> stored;
    for (const auto& r : store.LastReports(1000000)) stored.insert(r.eventValidationId);
    // Checked in one direction only: a report may be stored although its reply was lost, but not
    // the other way round.
    for (const auto& id : acknowledged) EXPECT_TRUE(stored.count(id)) << id << " got 200 but is not stored";
}

TEST_F(ServicesStartTest, PinIsTheServedCertificatesPublicKeyInHex) {
    auto printed = servicetest::RunToEnd({"pin", "--data-dir", dataDir.string()}, temp.Path());
    ASSERT_EQ(printed.code, 0) << printed.err;
    std::string pin = printed.out.substr(0, printed.out.find('\n'));
    // 526 bytes as two digits each: a header of 4 bytes, 517 for the 4096-bit modulus with its own
    // header and leading zero, and 5 for the exponent.
    EXPECT_EQ(pin.size(), 1052u);
    EXPECT_EQ(pin.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(pin.substr(0, 8), "3082020A");  // SEQUENCE of 522 bytes: modulus and exponent
    EXPECT_EQ(pin.substr(pin.size() - 10), "0203010001");  // exponent 65537
    EXPECT_EQ(engine::Files::ReadAllText(dataDir / "report-key.pin"), pin + "\n");
    EXPECT_EQ(printed.err.find("PRIVATE"), std::string::npos);
    EXPECT_EQ(printed.out.find("PRIVATE"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(stat((dataDir / "report-key.pem").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);

    // The certificate the HTTPS port presents carries that key.
    ServiceProcess s(dataDir);
    ASSERT_TRUE(s.Started());
    httplib::SSLClient c("127.0.0.1", s.https);
    c.enable_server_certificate_verification(false);
    // A lambda handed over as a C function pointer cannot capture anything, so the result has to
    // live in a static.
    static std::string served;
    // Takes the place of OpenSSL's own check of the certificate. It notes the key as hex and
    // returns 1, which lets the handshake go on.
    SSL_CTX_set_cert_verify_callback(
        c.ssl_context(),
        [](X509_STORE_CTX* ctx, void*) {
            // For an RSA certificate these bits are the DER form of modulus and exponent, the same
            // bytes the pin is made of.
            const ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(X509_STORE_CTX_get0_cert(ctx));
            static const char digits[] = "0123456789ABCDEF";
            served.clear();
            for (int i = 0; i < ASN1_STRING_length(bits); ++i) {
                unsigned char b = ASN1_STRING_get0_data(bits)[i];
                served += digits[b >> 4];
                served += digits[b & 15];
            }
            return 1;
        },
        nullptr);
    // The request is there to force a handshake, which fills the static before it is compared.
    ASSERT_TRUE(c.Get("/api/health"));
    EXPECT_EQ(served, pin);
}

TEST(Store, WriteAheadLogStartsOverOnceItPassesItsBound) {
    testsupport::TempDir temp;
    services::Store store(temp / "services.db");
    const auto wal = temp / "services.db-wal";
    services::ReportRow row;
    row.accepted = true;
    row.plain = std::string(16000, 'r');
    // 80 MB of reports, written as fast as one writer can: the log never holds more than 64 MB.
    constexpr int kReports = 80 * 1024 * 1024 / 16000;
    std::uintmax_t largest = 0;
    for (int n = 0; n < kReports; ++n) {
        // A new id for each report, since a repeated one would be kept once and the log would not
        // grow as planned.
        row.eventValidationId = "r" + std::to_string(n);
        store.AddReport(row);
        // Measured after each report, because the size at the end would not show a peak before the
        // log started over.
        largest = std::max(largest, std::filesystem::file_size(wal));
    }
    EXPECT_LE(largest, 64u * 1024 * 1024);
    EXPECT_EQ(store.ReportCount(), kReports);
}

// Read back through a connection of its own, opened afresh: what it finds is on file, as a
// killed process would leave it.
TEST(Store, CommittedReportIsInTheFilesWhenItsCallReturns) {
    testsupport::TempDir temp;
    services::Store store(temp / "services.db");
    // One page, a few pages, overflow pages, and more than is ever held back unwritten.
    for (size_t size : {100u, 9000u, 200000u, 3u << 20}) {
        services::ReportRow row;
        row.accepted = true;
        row.eventValidationId = "size-" + std::to_string(size);
        row.plain = std::string(size, 'p');
        store.AddReport(row);
        // Opened anew in each round while the store is still open, so the row must be visible
        // without the store closing or tidying up first.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((temp / "services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(plain) FROM reports WHERE event_validation_id = ?1", -1, &s, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(s, 1, row.eventValidationId.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << size;
        EXPECT_EQ(sqlite3_column_int64(s, 0), static_cast<sqlite3_int64>(size));
        // The statement has to go first, as sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    EXPECT_EQ(store.ReportCount(), 4);
}

void ReportsFromManyThreadsAreKeptOnce(std::chrono::microseconds wait) {
    testsupport::TempDir temp;
    services::Store store(temp / "services.db", wait);
    constexpr int kThreads = 8, kIds = 300;
    // Each thread writes only to its own row of this table, so the results need no lock. They are
    // read after all threads have joined.
    std::vector<std::vector<std::int64_t>> ids(kThreads, std::vector<std::int64_t>(kIds));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            services::ReportRow row;
            row.accepted = true;
            row.plain = "{}";
            for (int i = 0; i < kIds; ++i) {
                row.eventValidationId = "v" + std::to_string(i);
                // The threads walk through the same ids in the same order, so they often send one
                // id at nearly the same time. Each call must return the id of the one stored row,
                // whether it stored the row or met it there.
                ids[t][i] = store.AddReport(row);
            }
        });
    for (auto& t : threads) t.join();
    // 8 threads times 300 ids are 2400 calls, of which 300 rows remain.
    EXPECT_EQ(store.ReportCount(), kIds);
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(ids[t], ids[0]) << "thread " << t;
}

// With no wait, callers leave most reports to the committing thread; with the usual one, they
// commit each other's.
TEST(Store, ReportsSentAtOnceFromManyThreadsAreKeptOncePerValidationId) {
    for (auto wait : {std::chrono::microseconds{0}, services::Store::kCommitWait}) {
        SCOPED_TRACE(wait.count());
        ReportsFromManyThreadsAreKeptOnce(wait);
    }
}

TEST(ReportKey, MissingCertificateIsMadeAgainFromTheSameKey) {
    testsupport::TempDir temp;
    servicetest::PrepareDataDir(temp / "d");
    std::string pin = services::EnsureReportKey(temp / "d").pinText;
    // The pin file ends with a line break after its 1052 digits, which is cut off for the
    // comparison.
    EXPECT_EQ(pin, engine::Files::ReadAllText(servicetest::SharedKeyFolder() / "report-key.pin").value().substr(0, 1052));
    // Only the certificate is removed. The pin is that of the key, so it stays the same when a new
    // certificate is made, and a changed pin would mean that a new key was made too.
    std::filesystem::remove(temp / "d" / "report-cert.pem");
    EXPECT_EQ(services::EnsureReportKey(temp / "d").pinText, pin);
}

}  // namespace
