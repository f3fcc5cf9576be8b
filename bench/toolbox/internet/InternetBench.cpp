/*
 * Measures the longest frame while an InternetChecker starts, with its time servers answering,
 * refusing or silent. A UDP responder on its own thread plays the server on loopback, and
 * RunChecker steps frames until the checker has finished. The figure to read is the worst_frame_ms
 * counter: the benchmark's own time also holds the setup and the pauses between frames.
 */
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/HeadlessRunner.h"
#include "toolbox/internet/InternetChecker.h"

using namespace engine;
using namespace Norra::Toolbox;
using Steady = std::chrono::steady_clock;

namespace {
// Silent differs from Refusing in that a socket does receive the request, so the checker gets
// neither a reply nor an error.
enum class Services { Up, Refusing, Silent };

// A loopback NTP responder that answers every request with a fixed time, or stays silent.
class Responder {
public:
    explicit Responder(bool answer) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 here, so the system picks a free one; getsockname then reads it
        // back.
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because the thread uses the socket as soon as it runs.
        thread_ = std::thread([this, answer] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // The 50 ms limit lets an idle thread look at stop_ again, which keeps the
                // destructor's wait short.
                if (poll(&p, 1, 50) != 1) continue;
                std::uint8_t packet[48] = {};
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                if (recvfrom(fd_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) <= 0) continue;
                // The reply is written over the request in the same buffer, so bytes not set here
                // go back as they came.
                packet[0] = 0x1C;
                packet[40] = 0xE9;  // some time in 2024
                packet[41] = 0x3C;
                if (answer) sendto(fd_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            }
        });
    }
    // The order matters: the socket is closed only after the thread has ended, since the thread
    // may still be polling it.
    ~Responder() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int Port() const { return port_; }

private:
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The longest single frame, in real time, of a checker's start: its ping check and its first
// time query, run until both are over. Pings go to 127.0.0.1 (real echoes where permitted).
void RunChecker(benchmark::State& state, Services services) {
    Responder responder(services == Services::Up);
    // Kept across all iterations, so one slow frame in any of them decides the result.
    double worst = 0;
    for (auto _ : state) {
        HeadlessRunner run;
        auto* checker = SceneObject::Create("InternetChecker")->AddBehaviour<InternetChecker>();
        const int port = services == Services::Refusing ? 1 : responder.Port();
        // Both entries name the same port, so trying the second server meets the same behaviour as
        // the first.
        checker->timeSettings.servers = {{"127.0.0.1", port}, {"127.0.0.1", port}};
        bool started = false;
        // Forces at least one frame, as the checker may not report itself busy before its first
        // update.
        while (!started || checker->isChecking || checker->TimeQueryRunning()) {
            const auto begin = Steady::now();
            run.Step(1);
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Steady::now() - begin).count());
            started = true;
            // Outside the measured span, so the pause does not count towards the frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state.counters["worst_frame_ms"] = worst;
}
}  // namespace

static void BM_CheckerStartServicesUp(benchmark::State& state) { RunChecker(state, Services::Up); }
static void BM_CheckerStartServicesRefusing(benchmark::State& state) { RunChecker(state, Services::Refusing); }
static void BM_CheckerStartServicesSilent(benchmark::State& state) { RunChecker(state, Services::Silent); }
BENCHMARK(BM_CheckerStartServicesUp)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckerStartServicesRefusing)->Iterations(10)->Unit(benchmark::kMillisecond);
// Each iteration lasts until the checker gives up on its unanswered query, so two are run instead
// of ten.
BENCHMARK(BM_CheckerStartServicesSilent)->Iterations(2)->Unit(benchmark::kMillisecond);
