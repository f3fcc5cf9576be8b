// The game's own HTTP client against chroma-services: a report goes through only to the server
// whose key is pinned.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "ServiceProcess.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/net/Certificate.h"
#include "platform/net/HttpClient.h"

namespace {

using servicetest::ServiceProcess;

// Runs a fresh service process on its own data folder for each test and reads the pin of its key
// from there. Post drives the game's client through the engine's frames, while StoredReports asks
// the service over plain HTTP what really arrived.
struct GameClientTest : ::testing::Test {
    void SetUp() override {
        servicetest::PrepareDataDir(dataDir);
        service = std::make_unique<ServiceProcess>(dataDir);
        ASSERT_TRUE(service->Started()) << service->Stderr();
        // A failed read becomes an empty string, which the size check below catches. Line ends are
        // stripped because the pin is compared as a whole string.
        pin = engine::Files::ReadAllText(dataDir / "report-key.pin").value_or("");
        while (!pin.empty() && (pin.back() == '\n' || pin.back() == '\r')) pin.pop_back();
        ASSERT_EQ(pin.size(), 1052u);
    }

    // Posts a report with a check that accepts only `pinned`, and waits for its result.
    net::HttpResult Post(const std::string& pinned, const std::string& body) {
        auto request = net::HttpRequest::Post("https://127.0.0.1:" + std::to_string(service->https) + "/v1/encEvent",
                                              body, {{"Content-Type", "text/plain"}});
        request.timeoutSeconds = 10;
        // The pin is captured by value, so the check does not depend on the caller's string. A
        // certificate whose key cannot be read is refused as well.
        request.certificateCheck = [pinned](std::span<const std::uint8_t> der) {
            auto hex = net::SubjectPublicKeyHex(der);
            return hex && *hex == pinned;
        };
        auto op = net::HttpClient::Send(std::move(request));
        // 15 s is longer than the request's own 10 s, so a time-out in the client arrives as a
        // result before this loop gives up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!op->IsDone() && std::chrono::steady_clock::now() < deadline) {
            run.Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(op->IsDone());
        return op->Result();
    }

    int StoredReports() {
        httplib::Client c("127.0.0.1", service->http);
        auto res = c.Get("/api/reports?limit=100");
        // A failed query gives -1, so it cannot pass for an empty store. The count stops at the
        // limit of 100.
        return res && res->status == 200 ? static_cast<int>(nlohmann::json::parse(res->body).size()) : -1;
    }

    engine::HeadlessRunner run;
    // The order of these members matters: dataDir is built from temp, and the service is destroyed
    // before the folder it works in.
    testsupport::TempDir temp;
    std::filesystem::path dataDir = temp / "data";
    std::unique_ptr<ServiceProcess> service;
    std::string pin;
};

}  // namespace

TEST_F(GameClientTest, PinnedReportIsStoredAndAnyOtherPinIsRefusedBeforeTheBodyIsSent) {
    const std::string body = servicetest::EncryptReport(servicetest::ReportJson("abcd1700000000"));
    net::HttpResult accepted = Post(pin, body);
    EXPECT_TRUE(accepted.Succeeded()) << accepted.error;
    EXPECT_EQ(accepted.status, 200);
    EXPECT_EQ(StoredReports(), 1);

    std::string other = pin;
    // Changes just the last character, to A or to B if it was A already, so the length stays right
    // and the pins always differ.
    other.back() = other.back() == 'A' ? 'B' : 'A';
    net::HttpResult refused = Post(other, body);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_TRUE(refused.certificateRefused);
    // Status 0 together with certificateRefused tells a refusal during the connection from an
    // error answered by the server.
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(StoredReports(), 1);
}
