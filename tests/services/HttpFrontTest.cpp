/*
 * Tests the HTTP front over raw sockets, because a client library would hide the timing, the
 * framing and the order of the bytes. The front runs its single loop on a second thread, while the
 * test thread connects, sends hand-written requests and reads until the server closes or a wait
 * runs out. A held answer crosses between the two: the route on the loop's thread puts its release
 * into `held`, and the test takes it out and calls it. The mutex guards that list.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "HttpFront.h"

namespace {

using Clock = std::chrono::steady_clock;

// A plain-HTTP front of one loop with short deadlines (a request 1 s, a silent connection 0.3 s)
// over three routes: GET /x, POST /echo and POST /later, whose answer is held until released.
class HttpFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, a write to a connection whose other end has closed would end the whole
        // test process.
        std::signal(SIGPIPE, SIG_IGN);
        routes.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
        routes.Post("/echo",
                    [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        routes.Post("/later", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("later", "text/plain");
            std::lock_guard lock(heldMutex);
            // HoldAnswer has to be called while the route is running on the loop's thread. The
            // content is already set, so the release just decides whether it goes out.
            held.push_back(services::HttpFront::HoldAnswer());
        });
        limits.loops = 1;  // a held answer must not hold up the loop's other connections
        // The limits are small so that short requests can break them: the tests send a body of
        // 5000 bytes against 1024 and a header of 3000 against 2048.
        limits.bodyLimit = 1024;
        limits.headerLimit = 2048;
        limits.request = std::chrono::milliseconds(1000);
        limits.idle = std::chrono::milliseconds(300);
        front = std::make_unique<services::HttpFront>(routes, nullptr, limits);
        // Port 0 lets the system pick a free port, which Connect then asks for. Binding comes
        // before the thread starts, so connections are accepted from the first test line on.
        ASSERT_TRUE(front->Bind("127.0.0.1", 0));
        thread = std::thread([this] { front->Run(); });
    }
    void TearDown() override {
        // Run returns after Stop, so the join has to come second or it would wait for ever.
        front->Stop();
        thread.join();
    }

    // Gives a blocking socket that the caller has to close.
    int Connect() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(front->Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    }
    // What the server sends until it closes (`closed`), or until `wait` has passed.
    static std::string ReadAll(int fd, std::chrono::milliseconds wait = std::chrono::seconds(5),
                               bool* closed = nullptr) {
        std::string got;
        auto end = Clock::now() + wait;
        char buffer[4096];
        while (Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            // Polling in slices of 50 ms lets the loop look at the clock, so a silent server holds
            // it at most about that much longer than `wait`.
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            // Zero means that the server closed the connection and a negative value that it
            // failed, for example by a reset; both count as closed. `closed` is left alone when
            // the wait runs out, so the caller must set it to false first.
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    std::string Exchange(const std::string& request) {
        int fd = Connect();
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        // Reads to the end of the connection, not of one answer. A request without "Connection:
        // close" therefore returns when the server drops the connection, or after five seconds.
        std::string got = ReadAll(fd);
        close(fd);
        return got;
    }

    // The next held answer's release, once its route has run.
    services::HttpFront::AnswerRelease NextHeld() {
        for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
            {
                // The lock ends with this block, before the sleep, so the route can add its
                // release in the meantime.
                std::lock_guard lock(heldMutex);
                if (!held.empty()) {
                    auto release = held.front();
                    held.erase(held.begin());
                    return release;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // An empty release means that no route ran within five seconds, so callers check it before
        // calling it.
        return {};
    }

    std::mutex heldMutex;
    std::vector<services::HttpFront::AnswerRelease> held;
    services::RouteTable routes;
    services::FrontLimits limits;
    std::unique_ptr<services::HttpFront> front;
    std::thread thread;
};

TEST_F(HttpFrontTest, DripFedOrSilentConnectionsAreClosedAtTheirDeadline) {
    // A header line every 50 ms would keep a per-read time-out waiting for ever.
    int drip = Connect();
    // The request line is complete but the blank line that ends the header never comes. At 11
    // bytes every 50 ms, about 220 bytes arrive in the 1 s allowed, far below the header limit of
    // 2048, so it is the deadline that cuts it off.
    send(drip, "GET /x HTTP/1.1\r\n", 17, MSG_NOSIGNAL);
    auto start = Clock::now();
    bool closed = false;
    while (!closed && Clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        closed = send(drip, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL) < 0;
        pollfd p{drip, POLLIN, 0};
        char c;
        // The close can show up as a failed send or as the end of the input, so both are watched.
        // Neither call blocks, which keeps the drip going at its pace.
        if (poll(&p, 1, 0) > 0 && recv(drip, &c, 1, MSG_DONTWAIT) <= 0) closed = true;
    }
    EXPECT_TRUE(closed) << "the drip-fed request was never cut off";
    close(drip);

    int silent = Connect();
    bool silentClosed = false;
    // The empty string shows that the connection is dropped without any answer, not even an error
    // status.
    EXPECT_EQ(ReadAll(silent, std::chrono::seconds(5), &silentClosed), "");
    EXPECT_TRUE(silentClosed) << "a connection that never sent a byte was kept";
    close(silent);
}

TEST_F(HttpFrontTest, WholeRequestsAreAnsweredInOrderAndBadFramingIsRefused) {
    // Both requests go out in one send, so the front has to find where the first ends and keep the
    // rest for the next.
    std::string two = Exchange(
        "GET /x HTTP/1.1\r\nHost: a\r\n\r\n"
        "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    // If no answer came, `first` is npos and adding 1 wraps it to 0; the second search then fails
    // too, and the assertion stops the test.
    auto first = two.find("HTTP/1.1 200"), second = two.find("HTTP/1.1 200", first + 1);
    ASSERT_NE(second, std::string::npos) << two;
    // The body x of the first answer must stand before the second status line, which proves the
    // order.
    EXPECT_LT(two.find("\r\n\r\nx", first), second);
    EXPECT_EQ(two.substr(two.size() - 5), "hello");

    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"chunked", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", " 411 "},
        {"two lengths", "POST /echo HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", " 400 "},
        {"a length that is no number", "POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n", " 400 "},
        {"over the body limit", "POST /echo HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'a'), " 413 "},
        {"a header over its limit", "GET /x HTTP/1.1\r\nX-Big: " + std::string(3000, 'a') + "\r\n\r\n", " 431 "},
        {"not HTTP", "GARBAGE\r\n\r\n", " 400 "},
    };
    for (const auto& c : cases) {
        std::string got = Exchange(c.request);
        EXPECT_EQ(got.substr(0, 9), "HTTP/1.1 ") << c.what;
        // "HTTP/1.1" takes characters 0 to 7, so the five from 8 on are the code with a space on
        // either side, such as " 411 ".
        EXPECT_EQ(got.substr(8, 5), c.status) << c.what << ": " << got;
    }
    EXPECT_NE(Exchange("GET /x HTTP/1.1\r\n\r\n").find("200 OK"), std::string::npos);  // still serving
}

TEST_F(HttpFrontTest, ExpectContinueGetsOneInterimAnswerBeforeTheBody) {
    int fd = Connect();
    std::string head = "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    // The body is held back while reading. 200 ms is less than both the 300 ms for silence and the
    // 1 s for a request, so the connection is still open when the body follows.
    std::string interim = ReadAll(fd, std::chrono::milliseconds(200));
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    send(fd, "hello", 5, MSG_NOSIGNAL);
    std::string answer = ReadAll(fd);
    close(fd);
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << answer;
    // The interim answer was read above; finding it here again would mean that it was sent twice.
    EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 5), "hello");
}

TEST_F(HttpFrontTest, HeldAnswerGoesOutOnItsReleaseWithTheRequestsBehindIt) {
    int fd = Connect();
    std::string two = "POST /later HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nok"
                      "GET /x HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    send(fd, two.data(), two.size(), MSG_NOSIGNAL);
    auto release = NextHeld();
    ASSERT_TRUE(release);
    // Nothing may arrive yet, not even the answer to GET /x: it is ready first but has to wait
    // behind the held one.
    EXPECT_EQ(ReadAll(fd, std::chrono::milliseconds(200)), "");
    EXPECT_NE(Exchange("GET /x HTTP/1.1\r\n\r\n").find("200 OK"), std::string::npos);  // the loop goes on
    // The release is called from a thread that is neither the loop's nor the test's, to show that
    // it works from anywhere. Joining at once makes sure it has been called before the read.
    std::thread([&] { release(true); }).join();
    std::string got = ReadAll(fd);
    close(fd);
    // Searching from 1 skips the status line at the very start and finds that of the second
    // answer. The five characters before it are the end of the first body.
    auto second = got.find("HTTP/1.1 200", 1);
    EXPECT_EQ(got.substr(0, 15), "HTTP/1.1 200 OK") << got;
    ASSERT_NE(second, std::string::npos) << got;
    EXPECT_EQ(got.substr(second - 5, 5), "later");
    EXPECT_EQ(got.substr(got.size() - 1), "x");

    // Released as failed: a 500 in its place.
    fd = Connect();
    std::string one = "POST /later HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nok";
    send(fd, one.data(), one.size(), MSG_NOSIGNAL);
    // The earlier release was taken out of the list, so this is the one for the new request.
    release = NextHeld();
    ASSERT_TRUE(release);
    std::thread([&] { release(false); }).join();
    got = ReadAll(fd);
    close(fd);
    // The text that the route had set is not sent as a success: release(false) turns the whole
    // answer into an error.
    EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 500 ") << got;
    EXPECT_FALSE(services::HttpFront::HoldAnswer());  // no loop answers on this thread
}

}  // namespace
