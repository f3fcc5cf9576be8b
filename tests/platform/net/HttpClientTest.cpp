/*
 * Runs net::HttpClient against small servers on 127.0.0.1. Send returns an operation at once, and
 * the tests step a HeadlessRunner until that operation is done, since results are handed over
 * while frames run. The Pinned fixture adds a TLS server with a known key, and PinTo builds the
 * check that compares the offered key with an expected one. Server-side counters show whether a
 * refused request got through to a handler.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "NetTestSupport.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/net/Certificate.h"
#include "platform/net/HttpClient.h"

using namespace engine;
using nettest::StepUntil;

namespace {

// Returns a view without a copy, so the string has to outlive the span.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A certificate check that pins a key as the report sender does.
net::CertificateCheck PinTo(std::string pin, std::atomic<int>* calls = nullptr) {
    // The pin moves into the function and lives as long as it does, but calls is a bare pointer,
    // so the counter must outlast the request. Being atomic, it can be raised from whichever
    // thread runs the check.
    return [pin = std::move(pin), calls](std::span<const std::uint8_t> der) {
        if (calls) ++*calls;
        auto hex = net::SubjectPublicKeyHex(der);
        // A certificate from which no key can be read is refused as well, because hex is then
        // empty.
        return hex && *hex == pin;
    };
}

// The two identities are made once and shared by the tests of the suite, while each test gets its
// own server and counters. The server presents serverKey; otherKey exists to give a valid pin that
// does not match.
struct Pinned : testing::Test {
    static void SetUpTestSuite() {
        serverKey = new nettest::TlsIdentity();
        otherKey = new nettest::TlsIdentity();
    }
    static void TearDownTestSuite() {
        delete serverKey;
        delete otherKey;
    }
    void SetUp() override {
        server = std::make_unique<nettest::TestServer>(serverKey);
        // The handler runs on the server's side while the test thread steps frames, so posts is
        // atomic. The tests read received only after the operation is done.
        server->Http().Post("/v1/encEvent", [this](const httplib::Request& req, httplib::Response& res) {
            ++posts;
            received = req.body;
            res.set_content("stored", "text/plain");
        });
        server->Start();
    }
    HeadlessRunner run;
    std::unique_ptr<nettest::TestServer> server;
    std::atomic<int> posts{0};
    std::string received;
    static inline nettest::TlsIdentity* serverKey = nullptr;
    static inline nettest::TlsIdentity* otherKey = nullptr;
};

}  // namespace

TEST(Certificate, KeyHexIsTheSubjectKeyBitStringInUpperCase) {
    nettest::TlsIdentity id(2048);
    // Kept in a named variable because Bytes only points into it.
    const std::string der = id.CertificateDer();
    auto hex = net::SubjectPublicKeyHex(Bytes(der));
    ASSERT_TRUE(hex);
    EXPECT_EQ(*hex, id.PublicKeyHex());
    // For 2048 bits the modulus takes 256 bytes plus a leading zero byte, as its top bit is set:
    // 257, or 0x0101. With its 4 header bytes and the 5 bytes of the exponent the sequence holds
    // 266, or 0x010A.
    EXPECT_TRUE(hex->starts_with("3082010A02820101"));  // SEQUENCE { INTEGER modulus, ...
    EXPECT_TRUE(hex->ends_with("0203010001"));          // ..., INTEGER 65537 }
    // The second input starts like a real certificate but is cut in half, so the lengths inside it
    // point past its end.
    const std::string garbage = "not a certificate", half = der.substr(0, der.size() / 2);
    EXPECT_FALSE(net::SubjectPublicKeyHex(Bytes(garbage)));
    EXPECT_FALSE(net::SubjectPublicKeyHex(Bytes(half)));
}

TEST_F(Pinned, PostToThePinnedServerIsAccepted) {
    std::atomic<int> checks{0};
    auto request = net::HttpRequest::Post(server->Url("/v1/encEvent"), "cipher text", {{"Content-Type", "text/plain"}});
    request.certificateCheck = PinTo(serverKey->PublicKeyHex(), &checks);
    const auto mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    int callbacks = 0;
    // The callback writes to locals by reference, which is sound here because the test waits for
    // the operation before they go out of scope.
    auto op = net::HttpClient::Send(std::move(request), [&](const net::HttpResult& r) {
        ++callbacks;
        calledOn = std::this_thread::get_id();
        EXPECT_EQ(r.status, 200);
    });
    ASSERT_TRUE(StepUntil(run, [&] { return op->IsDone(); }));
    EXPECT_TRUE(op->Result().Succeeded()) << op->Result().error;
    EXPECT_EQ(op->Result().body, "stored");
    EXPECT_EQ(callbacks, 1);
    // The callback has to run on the thread that steps the runner, so callers can touch engine
    // state in it without locks.
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(received, "cipher text");
}

TEST_F(Pinned, AnotherKeyFailsTheHandshakeBeforeTheBodyIsSent) {
    auto request = net::HttpRequest::Post(server->Url("/v1/encEvent"), "cipher text");
    // The server still presents serverKey, so the comparison in PinTo gives false. No HTTP
    // exchange takes place, which is why the status stays 0 and the handler's counter does not
    // move.
    request.certificateCheck = PinTo(otherKey->PublicKeyHex());
    std::string error;
    auto op = net::HttpClient::Send(std::move(request), [&](const net::HttpResult& r) { error = r.error; });
    ASSERT_TRUE(StepUntil(run, [&] { return op->IsDone(); }));
    EXPECT_FALSE(op->Result().Succeeded());
    EXPECT_TRUE(op->Result().certificateRefused);
    EXPECT_EQ(op->Result().status, 0);
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(received.empty());

    // A check that throws refuses too.
    auto throwing = net::HttpRequest::Post(server->Url("/v1/encEvent"), "x");
    // The exception must not escape through Send or the runner; it counts as a refusal and the
    // body stays unsent.
    throwing.certificateCheck = [](std::span<const std::uint8_t>) -> bool { throw std::runtime_error("bad"); };
    auto op2 = net::HttpClient::Send(std::move(throwing));
    ASSERT_TRUE(StepUntil(run, [&] { return op2->IsDone(); }));
    EXPECT_TRUE(op2->Result().certificateRefused);
    EXPECT_EQ(posts, 0);
}

// Every pinned request runs the check in a handshake of its own: a server that would keep the
// connection (or resume the session) open gets no request past a changed pin.
TEST_F(Pinned, EachPinnedRequestChecksTheKeyInItsOwnHandshake) {
    // Local to this test, because the keep-alive count of 100 passed to Start lets this server
    // hold a connection open for later requests.
    nettest::TestServer keeping(serverKey);
    keeping.Http().Post("/v1/encEvent", [this](const httplib::Request&, httplib::Response& res) {
        ++posts;
        res.set_content("stored", "text/plain");
    });
    keeping.Start(100);
    // The first round succeeds and could leave a connection behind; the second must be refused all
    // the same, and the last two must each check again. The expected number of posts after each
    // round is 1, 1, 2, 3.
    const struct {
        const nettest::TlsIdentity* pin;
        bool taken;
    } rounds[] = {{serverKey, true}, {otherKey, false}, {serverKey, true}, {serverKey, true}};
    int expectedPosts = 0;
    for (const auto& round : rounds) {
        // New in each round, so the expected 1 shows a check made for this very request.
        std::atomic<int> checks{0};
        auto request = net::HttpRequest::Post(keeping.Url("/v1/encEvent"), "cipher text");
        request.certificateCheck = PinTo(round.pin->PublicKeyHex(), &checks);
        auto op = net::HttpClient::Send(std::move(request));
        ASSERT_TRUE(StepUntil(run, [&] { return op->IsDone(); }));
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(op->Result().Succeeded(), round.taken) << op->Result().error;
        EXPECT_EQ(op->Result().certificateRefused, !round.taken);
        if (round.taken) ++expectedPosts;
        EXPECT_EQ(posts, expectedPosts);
    }
}

TEST(HttpClient, PinnedRequestsNeedLibcurlsOpenSslBackEnd) {
    // The first call asks about the library in use on this machine; the others pass fixed names.
    // No value means that pinning can work.
    EXPECT_EQ(net::PinningProblem(net::TlsBackend()), std::nullopt) << net::TlsBackend();
    EXPECT_EQ(net::PinningProblem("OpenSSL/3.0.13"), std::nullopt);
    // libcurl puts parentheses around a TLS back end that is built in but not the selected one, so
    // that form is refused although it names OpenSSL.
    for (const char* other : {"GnuTLS/3.8.3", "NSS/3.98", "mbedTLS/3.5.2", "(OpenSSL/3.0.13)", ""}) {
        auto problem = net::PinningProblem(other);
        ASSERT_TRUE(problem) << other;
        EXPECT_NE(problem->find("needs libcurl built with OpenSSL"), std::string::npos);
    }
}

TEST_F(Pinned, PlainAddressForAPinnedRequestIsRefusedWithALogLine) {
    // Made without an identity, so it speaks plain HTTP and there is no certificate for the pin to
    // be compared with.
    nettest::TestServer plain;
    std::atomic<int> hits{0};
    plain.Http().Post("/v1/encEvent", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("ok", "text/plain");
    });
    plain.Start();
    auto request = net::HttpRequest::Post(plain.Url("/v1/encEvent"), "cipher text");
    request.certificateCheck = PinTo(serverKey->PublicKeyHex());
    bool called = false;
    auto op = net::HttpClient::Send(std::move(request), [&](const net::HttpResult&) { called = true; });
    EXPECT_FALSE(op->IsDone());  // answered through the main thread like any other result
    // One frame is enough, as the refusal does not wait for the network.
    run.Step(1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(called);
    EXPECT_NE(op->Result().error.find("needs an https:// address"), std::string::npos);
    EXPECT_TRUE(run.Logs().Contains("[HttpClient] Refused http://127.0.0.1:"));
    // The server was up and reachable, so zero hits means the body was held back rather than lost.
    EXPECT_EQ(hits, 0);
}

TEST(HttpClient, OnlyWebSchemesAndMethodsAreTaken) {
    HeadlessRunner run;
    struct Case {
        const char* method;
        const char* url;
    };
    // The first three have schemes other than http and https, the fourth has no scheme at all, and
    // the last has a good address but a method that is not taken.
    for (Case c : {Case{"GET", "file:///etc/passwd"}, Case{"GET", "ftp://127.0.0.1/x"}, Case{"GET", "gopher://127.0.0.1"},
                   Case{"GET", "127.0.0.1:80/"}, Case{"DELETE", "http://127.0.0.1:1/"}}) {
        // Get fills in the request and the next line replaces the method, so one loop covers both
        // kinds of refusal.
        net::HttpRequest r = net::HttpRequest::Get(c.url);
        r.method = c.method;
        auto op = net::HttpClient::Send(std::move(r));
        run.Step(1);
        ASSERT_TRUE(op->IsDone()) << c.url;
        EXPECT_FALSE(op->Result().Succeeded()) << c.url;
        EXPECT_EQ(op->Result().status, 0) << c.url;
    }
}

TEST(HttpClient, RedirectsAreNotFollowedAndErrorStatusesFail) {
    HeadlessRunner run;
    nettest::TestServer server;
    std::atomic<int> targetHits{0};
    // The target is on the same server, so a client that followed the redirect would raise
    // targetHits and report 200 instead of 302.
    server.Http().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target"); });
    server.Http().Get("/target", [&](const httplib::Request&, httplib::Response& res) {
        ++targetHits;
        res.set_content("here", "text/plain");
    });
    server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    server.Start();
    auto moved = net::HttpClient::Send(net::HttpRequest::Get(server.Url("/moved")));
    auto missing = net::HttpClient::Send(net::HttpRequest::Get(server.Url("/missing")));
    // Both requests are under way at the same time, and one wait covers them.
    ASSERT_TRUE(StepUntil(run, [&] { return moved->IsDone() && missing->IsDone(); }));
    EXPECT_EQ(moved->Result().status, 302);
    EXPECT_EQ(targetHits, 0);
    EXPECT_EQ(missing->Result().status, 404);
    // An error status counts as a failure with its own text, yet the reply's body is still kept
    // for the caller.
    EXPECT_EQ(missing->Result().error, "HTTP error 404");
    EXPECT_EQ(missing->Result().body, "no such page");
}

TEST(HttpClient, TimeOutAndOverlongReplyFail) {
    HeadlessRunner run;
    // It listens but never accepts or answers. The system completes the connection from the listen
    // queue, so only the time limit of 0.2 seconds can end this request.
    nettest::SilentServer silent;
    auto request = net::HttpRequest::Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
    request.timeoutSeconds = 0.2;
    auto slow = net::HttpClient::Send(std::move(request));

    nettest::TestServer server;
    server.Http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "text/plain");
    });
    server.Start();
    auto big = net::HttpRequest::Get(server.Url("/big"));
    // The reply has 100000 bytes, a hundred times this limit.
    big.maxReplyBytes = 1000;
    auto large = net::HttpClient::Send(std::move(big));

    ASSERT_TRUE(StepUntil(run, [&] { return slow->IsDone() && large->IsDone(); }));
    EXPECT_FALSE(slow->Result().Succeeded());
    EXPECT_EQ(slow->Result().status, 0);
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(slow->Result().error.find("imed out"), std::string::npos) << slow->Result().error;
    EXPECT_EQ(large->Result().error, "The reply is longer than 1000 bytes");
    // How much of the reply is kept is left open, as long as it does not exceed the limit.
    EXPECT_TRUE(large->Result().body.empty() || large->Result().body.size() <= 1000);
}

TEST(HttpClient, RoutineResumesOnTheOperation) {
    HeadlessRunner run;
    nettest::TestServer server;
    server.Http().Get("/ip", [](const httplib::Request&, httplib::Response& res) { res.set_content("127.0.0.1", "text/plain"); });
    server.Start();
    struct Host : Behaviour {};
    Host* host = SceneObject::Create("host")->AddBehaviour<Host>();
    std::string seen;
    // No frame has this number, so a value of 0 or more means that the routine ran past its
    // co_await.
    long long resumedFrame = -1;
    // Takes what it needs as parameters, since those are copied into the coroutine and stay valid
    // after it suspends. The two pointers refer to locals of the test, which waits for the routine
    // to finish.
    auto fetch = [](std::string url, std::string* out, long long* frame) -> Routine {
        auto op = net::HttpClient::Send(net::HttpRequest::Get(url));
        // The routine is suspended here until the operation is done, so the result can be read
        // right after it.
        co_await op;
        *out = op->Result().body;
        *frame = Time::FrameCount();
    };
    host->StartRoutine(fetch(server.Url("/ip"), &seen, &resumedFrame));
    ASSERT_TRUE(StepUntil(run, [&] { return resumedFrame >= 0; }));
    EXPECT_EQ(seen, "127.0.0.1");
}

TEST(HttpClient, LoopbackRequestsNeverGoThroughAProxy) {
    HeadlessRunner run;
    // Never answers, so a request sent through it would run into the 2 second limit instead of
    // returning "direct".
    nettest::SilentServer proxy;
    nettest::TestServer server;
    server.Http().Get("/ip", [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
    server.Start();
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.Port());
    setenv("http_proxy", proxyUrl.c_str(), 1);
    auto request = net::HttpRequest::Get(server.Url("/ip"));
    request.timeoutSeconds = 2;
    auto op = net::HttpClient::Send(std::move(request));
    const bool finished = StepUntil(run, [&] { return op->IsDone(); });
    // Comes before the assertion because a failed ASSERT_TRUE leaves the function at once, and the
    // variable would then stay set for later tests.
    unsetenv("http_proxy");
    ASSERT_TRUE(finished);
    EXPECT_EQ(op->Result().body, "direct") << op->Result().error;
}
