#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Time.h"
#include "platform/net/Ping.h"
#include "toolbox/internet/InternetChecker.h"

using namespace engine;
using namespace Norra::Toolbox;
using namespace std::chrono;

namespace {

// Done once `delay` seconds of real (frame) time have passed since it was made; never with a
// negative delay.
struct FakePing final : PingProbe {
    // Frame time is noted at construction, so the delay runs from the moment the checker asks for
    // the ping.
    FakePing(double delay) : delay(delay), made(Time::RealtimeSinceStartupAsDouble()) {}
    // The small allowance keeps rounding in the summed frame times from pushing a reply that is
    // due in this frame into the next.
    bool IsDone() override { return delay >= 0 && Time::RealtimeSinceStartupAsDouble() - made >= delay - 1e-9; }
    double delay, made;
};

// A loopback UDP responder for one request: answers with `reply`, from its own socket or from
// another one, its originate time the request's transmit time unless `keepOriginate`.
class FakeNtpServer {
public:
    explicit FakeNtpServer(std::vector<std::uint8_t> reply, bool answer = true, bool fromOtherSocket = false,
                           bool keepOriginate = false)
        : reply_(std::move(reply)) {
        // Both sockets are bound before the thread starts, so Port is valid as soon as the
        // constructor returns, and a request that arrives early waits in the socket.
        fd_ = Bound(&port_);
        other_ = Bound(nullptr);
        thread_ = std::thread([this, answer, fromOtherSocket, keepOriginate] {
            pollfd p{fd_, POLLIN, 0};
            // The limit of 5 seconds lets the thread end when no request comes; without it the
            // join in the destructor would block for good.
            if (poll(&p, 1, 5000) != 1) return;
            std::uint8_t request[128];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // Both values are atomic because the test thread reads them while this thread may
            // still be running.
            if (n > 0) firstByte = request[0], requestSize = static_cast<int>(n);
            // In an NTP packet the transmit time is at bytes 40 to 47 and the originate time at 24
            // to 31. Copying one into the other marks the reply as an answer to this request.
            // Replies too short to hold the field are left alone.
            if (n >= 48 && reply_.size() >= 32 && !keepOriginate) std::copy(request + 40, request + 48, reply_.begin() + 24);
            if (answer)
                sendto(fromOtherSocket ? other_ : fd_, reply_.data(), reply_.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        });
    }
    ~FakeNtpServer() {
        // The thread uses both descriptors, so it must finish before they are closed.
        thread_.join();
        close(fd_);
        close(other_);
    }
    int Port() const { return port_; }
    std::atomic<int> firstByte{-1}, requestSize{0};

private:
    static int Bound(int* port) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one and getsockname reads it back.
        // Tests can then run side by side without sharing a port.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        if (port) *port = ntohs(a.sin_port);
        return fd;
    }
    std::vector<std::uint8_t> reply_;
    int fd_ = -1, other_ = -1, port_ = 0;
    std::thread thread_;
};

std::vector<std::uint8_t> NtpReply(std::uint32_t seconds, std::uint32_t fraction, size_t size = 48) {
    std::vector<std::uint8_t> r(size, 0);
    r[0] = 0x1C;  // version 3, server
    r[1] = 1;     // stratum: a primary reference
    // NTP numbers are big-endian, so the shifts run 24, 16, 8, 0. Bytes past the end are skipped,
    // which lets the same helper build replies that are cut short.
    const auto put = [&r](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            if (at + i < r.size()) r[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(40, seconds);
    put(44, fraction);
    return r;
}

// NTP counts from 1900, which is 2208988800 seconds before 1970: 1704067200 + 2208988800 =
// 3913056000.
constexpr std::uint32_t kNewYear2024 = 3913056000u;  // 2024-01-01 00:00:00 UTC in NTP seconds
// The half second matches the fraction 0x80000000, which is half of 2^32.
const SystemTime kNewYear2024Utc = SystemTime(seconds(1704067200)) + milliseconds(500);

net::ResolveResult Found(const std::string& address) { return {net::ResolveStatus::Ok, {address}, {}}; }
net::ResolveResult NotFound() { return {net::ResolveStatus::NotFound, {}, "no such host"}; }

InternetTime::Settings LocalSettings(int port, int timeoutMs = 3000) {
    InternetTime::Settings s;
    // Both names lead to the same loopback port, so the fake server gets the request whichever
    // name is asked first.
    s.servers = {{"first.test", port}, {"second.test", port}};
    s.receiveTimeoutMs = timeoutMs;
    s.resolve = [](const std::string&) { return Found("127.0.0.1"); };
    return s;
}

// A checker on an active object, its seams set before its first frame: fake pings answering
// after `pingDelay` seconds and time queries run inline with `time`.
struct CheckerWorld {
    explicit CheckerWorld(double pingDelay = 0.2) {
        checker = SceneObject::Create("InternetChecker")->AddBehaviour<InternetChecker>();
        checker->pingFactory = [this, pingDelay](const std::string& address) {
            pinged.push_back(address);
            return std::make_unique<FakePing>(pingDelay);
        };
        // Running the work inline finishes a query within the frame that starts it, so results do
        // not depend on thread timing.
        checker->runInBackground = [](std::function<void()> work) { work(); };
        // Lookups fail unless a test replaces these settings, and each is recorded with its game
        // time, from which the retry test works out the gaps.
        checker->timeSettings.resolve = [this](const std::string& host) {
            lookups.push_back({host, Time::GameTimeAsDouble()});
            return NotFound();
        };
        checker->connectionInfo.onConnectionAvailable = &channel;
        channel.RegisterListener(&onAvailable);
        // Counts raises of the channel, so a test can tell one announcement of the connection from
        // several.
        onAvailable.AddListener([this] { ++raised; });
    }
    HeadlessRunner run;
    InternetChecker* checker;
    GameEvent channel;
    GameResponse onAvailable;
    int raised = 0;
    std::vector<std::string> pinged;
    std::vector<std::pair<std::string, double>> lookups;
};

int Count(HeadlessRunner& run, const char* fragment) { return run.Logs().Count(fragment); }

}  // namespace

TEST(InternetTime, TransmitTimeIsReadFromTheReply) {
    EXPECT_EQ(InternetTime::ReadTransmitTime(NtpReply(kNewYear2024, 0x80000000u)), kNewYear2024Utc);
    EXPECT_EQ(InternetTime::ReadTransmitTime(NtpReply(kNewYear2024, 0)), kNewYear2024Utc - milliseconds(500));
    // The largest fraction is just under one second and is cut to 999 ms, not rounded up to the
    // next second: 500 + 499.
    EXPECT_EQ(InternetTime::ReadTransmitTime(NtpReply(kNewYear2024, 0xFFFFFFFFu)), kNewYear2024Utc + milliseconds(499));
    // 47 bytes is one short of a full packet, and a transmit time of zero is refused even at full
    // length.
    EXPECT_THROW(InternetTime::ReadTransmitTime(NtpReply(kNewYear2024, 1, 47)), NtpError);
    EXPECT_THROW(InternetTime::ReadTransmitTime(NtpReply(0, 0)), NtpError);
    // The edges a client still takes: stratum 15, a leap second announced, originate as sent.
    auto reply = NtpReply(kNewYear2024, 0x80000000u);
    reply[0] = 0x9C;  // leap indicator 2
    reply[1] = 15;
    // The eight bytes A0 to A7 read in big-endian order as 0xA0A1A2A3A4A5A6A7. The second call
    // expects a number that differs only in its last bit, and the reply is refused.
    for (int i = 0; i < 8; ++i) reply[24 + i] = static_cast<std::uint8_t>(0xA0 + i);
    EXPECT_EQ(InternetTime::ReadReply(reply, 0xA0A1A2A3A4A5A6A7u), kNewYear2024Utc);
    EXPECT_THROW(InternetTime::ReadReply(reply, 0xA0A1A2A3A4A5A6A6u), NtpError);
}

TEST(InternetTime, QueryAsksTheLastResolvableServerAndReadsItsAnswer) {
    FakeNtpServer server(NtpReply(kNewYear2024, 0x80000000u));
    auto settings = LocalSettings(server.Port());
    std::vector<std::string> asked;
    // The list is tried from its end: second.test is asked first, does not resolve, and the query
    // moves on to first.test.
    settings.resolve = [&](const std::string& host) {
        asked.push_back(host);
        return host == "second.test" ? NotFound() : Found("127.0.0.1");
    };
    EXPECT_EQ(InternetTime::GetCurrentUtcTime(settings), kNewYear2024Utc);
    EXPECT_EQ(asked, (std::vector<std::string>{"second.test", "first.test"}));
    // 0x1B is 00 011 011 in binary: no leap warning, version 3, mode 3 for a client.
    EXPECT_EQ(server.firstByte, 0x1B);
    EXPECT_EQ(server.requestSize, 48);

    // Names that are not found give an empty result, while a failed lookup throws. The checker
    // tests below show why this matters: only the empty result leads to a retry.
    settings.resolve = [](const std::string&) { return NotFound(); };
    EXPECT_EQ(InternetTime::GetCurrentUtcTime(settings), std::nullopt);
    settings.resolve = [](const std::string&) { return net::ResolveResult{net::ResolveStatus::Failed, {}, "bad flags"}; };
    EXPECT_THROW(InternetTime::GetCurrentUtcTime(settings), NtpError);
}

TEST(InternetTime, UnusableRepliesFailTheQuery) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
        bool answer, fromOtherSocket;
        const char* error;
        bool keepOriginate = false;
    };
    // Changes one byte of an otherwise valid reply, so a failure can be traced to that byte alone.
    auto with = [](std::size_t at, std::uint8_t value) {
        auto reply = NtpReply(kNewYear2024, 1);
        reply[at] = value;
        return reply;
    };
    // The low three bits of the first byte are the mode and the top two the leap indicator: 0x1D
    // ends in 101, mode 5, and 0xDC starts with 11, indicator 3, with server mode 4 kept. The last
    // entry leaves the originate time unfilled.
    const Case cases[] = {
        {"short", NtpReply(kNewYear2024, 1, 20), true, false, "too short"},
        {"zero transmit time", NtpReply(0, 0), true, false, "no transmit time"},
        {"from another address", NtpReply(kNewYear2024, 1), true, true, "no answer within 300 ms"},
        {"silent", {}, false, false, "no answer within 300 ms"},
        {"client mode", with(0, 0x1B), true, false, "not from a server (mode 3)"},
        {"broadcast mode", with(0, 0x1D), true, false, "not from a server (mode 5)"},
        {"kiss of death", with(1, 0), true, false, "refused the request (stratum 0)"},
        {"stratum 16", with(1, 16), true, false, "not synchronised (stratum 16)"},
        {"leap indicator 3", with(0, 0xDC), true, false, "leap indicator 3"},
        {"originate not ours", NtpReply(kNewYear2024, 1), true, false, "does not answer our request", true},
    };
    for (const Case& c : cases) {
        // Each case gets a new server, because one serves a single request.
        FakeNtpServer server(c.reply, c.answer, c.fromOtherSocket, c.keepOriginate);
        // Replies that come are waited for long enough for a slow machine; the others time out.
        const int timeoutMs = c.answer && !c.fromOtherSocket ? 3000 : 300;
        try {
            const auto value = InternetTime::GetCurrentUtcTime(LocalSettings(server.Port(), timeoutMs));
            ADD_FAILURE() << c.what << " gave " << (value ? "a value" : "nothing");
        } catch (const NtpError& e) {
            // Only a fragment is matched, since the full message also names the server and its
            // port, which changes from run to run.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(InternetChecker, NoNetworkAnswersFalseAtOnceWithoutLogLines) {
    CheckerWorld w;
    // Set before any frame has run, so the checker's own start check meets the same state as the
    // call below.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    int failed = 0, succeeded = 0;
    w.checker->CheckPings([&] { ++succeeded; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);  // runs at once up to its first wait
    w.run.Step(3);
    EXPECT_EQ(succeeded, 0);
    EXPECT_FALSE(w.checker->connectionInfo.HasPingResult());
    EXPECT_TRUE(w.pinged.empty());
    EXPECT_EQ(Count(w.run, "Internet Connectivity"), 0);
    EXPECT_FALSE(w.checker->isChecking);
}

TEST(InternetChecker, ReplyAfter200msIsTrueAndLogged) {
    CheckerWorld w(0.2);
    w.run.Step(1);  // Start: a check of its own and the first time query
    ASSERT_EQ(w.pinged, (std::vector<std::string>{"127.0.0.1"}));
    w.run.AdvanceSeconds(0.5);
    EXPECT_TRUE(w.checker->connectionInfo.HasPingResult());
    EXPECT_FALSE(w.checker->isChecking);
    EXPECT_TRUE(w.checker->_pings.empty());
    EXPECT_EQ(Count(w.run, "Internet Connectivity Status: True"), 1);
    EXPECT_EQ(Count(w.run, "Internet Connectivity Ping Count: 1"), 1);
    double ms = 0;
    // The prefix is 34 characters long, so the number starts at index 34.
    for (const auto& line : w.run.Logs().Lines())
        if (line.text.starts_with("Internet Connectivity Total Time: ")) ms = std::stod(line.text.substr(34));
    // Twelve frames of 16.7 ms make 200 ms, and two more would make 233, still under the upper
    // limit. The lower limit leaves 1 ms for rounding.
    EXPECT_GE(ms, 199.0);
    EXPECT_LE(ms, 240.0);  // whole frames at 60 per second
}

TEST(InternetChecker, NoReplyWithinTheBudgetIsFalse) {
    CheckerWorld w(-1);
    // The result starts as true, so the false checked at the end must have come from the callback.
    bool answered = false, result = true;
    w.checker->StartRoutine(w.checker->CheckPings([&](bool r) { answered = true, result = r; }, false));
    // There is no answer after 0.9 seconds but there is one by 1.2, so the time limit for a check
    // lies between the two.
    w.run.AdvanceSeconds(0.9);
    EXPECT_FALSE(answered);
    w.run.AdvanceSeconds(0.3);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    EXPECT_EQ(Count(w.run, "Internet Connectivity Status: False"), 1);
}

TEST(InternetChecker, SecondCheckInTheSameFrameIsDropped) {
    CheckerWorld w(0.1);
    int first = 0, second = 0;
    w.checker->CheckPings([&] { ++first; }, [&] { ++first; });
    // Both callbacks add to the same counter, so zero means that the dropped check reported
    // neither success nor failure.
    w.checker->CheckPings([&] { ++second; }, [&] { ++second; });
    w.run.AdvanceSeconds(1.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The checker's own start check, in the next frame, was dropped as well.
    EXPECT_EQ(w.pinged.size(), 1u);
}

TEST(InternetChecker, NetworkTimeMarksTheConnectionAndIsKeptInLocalTime) {
    // Declared before the checker world and therefore destroyed after it.
    FakeNtpServer server(NtpReply(kNewYear2024, 0x80000000u));
    CheckerWorld w;
    w.run.Clock().SetUtcOffset(hours(2));
    w.checker->timeSettings = LocalSettings(server.Port());
    // An empty function makes the checker use its own worker thread, so the result arrives at some
    // later frame.
    w.checker->runInBackground = {};  // a worker thread, as in the game
    w.run.Step(1);
    EXPECT_TRUE(w.checker->TimeQueryRunning());
    const auto deadline = steady_clock::now() + seconds(5);
    while (w.checker->TimeQueryRunning() && steady_clock::now() < deadline) {
        // The sleep gives the worker real time to finish, and the step gives the checker a frame
        // in which to pick up the result.
        std::this_thread::sleep_for(milliseconds(1));
        w.run.Step(1);
    }
    ASSERT_FALSE(w.checker->TimeQueryRunning());
    // The answer is in UTC and is stored with the clock's offset added, here two hours.
    EXPECT_EQ(w.checker->connectionInfo.InternetDate(), kNewYear2024Utc + hours(2));
    EXPECT_TRUE(w.checker->connectionInfo.ConnectionAvailable());
    EXPECT_TRUE(w.checker->connectionInfo.HasPingResult());
    EXPECT_EQ(w.raised, 1);
    EXPECT_EQ(w.checker->_retryAttempt, 0);
    // 70 seconds is longer than the longest retry gap of 64, so a further query would have shown
    // up.
    w.run.AdvanceSeconds(70);
    EXPECT_EQ(w.raised, 1);  // no query after a success
}

TEST(InternetChecker, ServerThatDoesNotAnswerIsLoggedAndNotRetried) {
    FakeNtpServer server({}, false);
    CheckerWorld w(-1);
    // The query runs inline, so the first step really waits these 200 ms. Pings never finish here
    // either, so no ping reply can mark the connection as available.
    w.checker->timeSettings = LocalSettings(server.Port(), 200);
    w.run.Step(2);  // the query in the first frame, its result in the second
    EXPECT_EQ(w.run.Logs().Count(LogLevel::Error), 1);
    // The second server is asked first.
    EXPECT_TRUE(w.run.Logs().Contains("Exception in InternetChecker.TriggerGetRealTimeFromApi on 'InternetChecker': "
                                      "time server second.test:" + std::to_string(server.Port()) +
                                      ": no answer within 200 ms"));
    // Once a name has resolved, silence counts as an error, not as a missing network: no retry is
    // planned and the attempt count stays at 0.
    w.run.AdvanceSeconds(70);
    EXPECT_EQ(w.run.Logs().Count(LogLevel::Error), 1);
    EXPECT_EQ(w.checker->_retryAttempt, 0);
    EXPECT_FALSE(w.checker->connectionInfo.InternetDate());
    EXPECT_FALSE(w.checker->connectionInfo.ConnectionAvailable());
}

TEST(InternetChecker, UnresolvableServersAreRetriedAfter2Then4Then8Seconds) {
    CheckerWorld w(-1);
    // The gaps double from 2 and stop growing at 64. The run covers seven of them, 190 seconds,
    // plus one second so that the eighth query falls inside it.
    w.run.AdvanceSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    // One query looks up both names.
    ASSERT_EQ(w.lookups.size() % 2, 0u);
    std::vector<double> starts;
    // Every second entry marks the start of a query, because the two lookups of one query are
    // stored next to each other.
    for (size_t i = 0; i < w.lookups.size(); i += 2) starts.push_back(w.lookups[i].second);
    ASSERT_GE(starts.size(), 8u);
    // Seven gaps need eight starts. The tolerance of 0.05 is three frames, since a retry can only
    // begin on a whole frame.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(starts[i + 1] - starts[i], expected[i], 0.05) << "retry " << i + 1;
    EXPECT_EQ(w.checker->_retryAttempt, static_cast<int>(starts.size()));  // the next one is already due
    EXPECT_FALSE(w.checker->connectionInfo.InternetDate());
    EXPECT_EQ(w.run.Logs().Count(LogLevel::Error), 0);
}

TEST(InternetChecker, SecondInstanceIsRemoved) {
    HeadlessRunner run;
    auto* first = SceneObject::Create("A")->AddBehaviour<InternetChecker>();
    // The second checker is created while the first holds the instance; after one frame the first
    // must still be the one returned.
    SceneObject::Create("B")->AddBehaviour<InternetChecker>();
    run.Step(1);
    EXPECT_EQ(InternetChecker::Instance(), first);
    EXPECT_TRUE(run.Logs().Contains("Trying to create a second instance of"));
}

TEST(Ping, LoopbackEchoOrAClearRefusal) {
    net::Ping ping("127.0.0.1");
    // Some systems do not let a process send echo requests. The test then expects a clear error
    // and a ping that never counts as done, so it gives a meaningful result on either kind of
    // machine.
    if (!net::Ping::Permitted()) {
        EXPECT_TRUE(ping.Failed());
        EXPECT_NE(ping.Error().find("ping not permitted"), std::string::npos);
        EXPECT_FALSE(ping.IsDone());
        return;
    }
    ASSERT_FALSE(ping.Failed()) << ping.Error();
    // This ping uses the real network stack, so the wait is in real time, with a limit in case no
    // echo returns.
    const auto deadline = steady_clock::now() + seconds(3);
    while (!ping.IsDone() && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(1));
    EXPECT_TRUE(ping.IsDone());
    EXPECT_GE(ping.Time(), 0);

    // Text that is not an address must fail at construction, and a failed ping must not look
    // finished to a caller that polls it.
    net::Ping bad("not-an-address");
    EXPECT_TRUE(bad.Failed());
    EXPECT_FALSE(bad.IsDone());
}

TEST(Reachability, FixedAnswerOrTheMachineAndTheProfile) {
    HeadlessRunner run;
    // A fixed answer takes precedence over what the machine reports, until it is cleared below.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    Application::ClearInternetReachability();
    // The dev profile works on loopback alone, so it counts as a network with or without one.
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}
