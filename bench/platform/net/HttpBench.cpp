#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/engine/HeadlessRunner.h"
#include "platform/net/HttpClient.h"

using namespace engine;

namespace {
struct Host : Behaviour {};

// A loopback port that takes connections into its backlog and never answers: requests to it
// stay in flight.
int SilentPort(int* fd) {
    *fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(*fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(*fd, 4096);
    getsockname(*fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void RaiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

Routine Await(std::shared_ptr<net::HttpOperation> op, int* done) {
    co_await op;
    ++*done;
}
}  // namespace

// Main-thread cost of starting one POST (the worker does the rest). The requests go to a closed
// loopback port and fail there; their results are drained between batches, outside the timing.
static void BM_StartRequest(benchmark::State& state) {
    HeadlessRunner run;
    const std::string body(512, 'x');
    int started = 0;
    for (auto _ : state) {
        auto op = net::HttpClient::Send(net::HttpRequest::Post("http://127.0.0.1:1/v1/encEvent", body,
                                                               {{"Content-Type", "text/plain"}}));
        benchmark::DoNotOptimize(op);
        if (++started % 256 == 0) {
            state.PauseTiming();
            while (net::HttpClient::InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            run.Step(1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StartRequest)->Iterations(20000);

// A frame while `range(0)` requests are in flight, each awaited by a routine. Compare with the
// frame at 0 requests: the difference is what requests in flight add to the main thread.
static void BM_FrameWithRequestsInFlight(benchmark::State& state) {
    RaiseFileLimit();
    HeadlessRunner run;
    int fd = -1;
    const int port = SilentPort(&fd);
    const int count = static_cast<int>(state.range(0));
    auto* host = SceneObject::Create("host")->AddBehaviour<Host>();
    int done = 0;
    for (int i = 0; i < count; ++i) {
        auto request = net::HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/slow");
        request.timeoutSeconds = 600;
        host->StartRoutine(Await(net::HttpClient::Send(std::move(request)), &done));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the worker connect them all
    run.Step(1);
    for (auto _ : state) run.Step(1);
    state.counters["in_flight"] = static_cast<double>(net::HttpClient::InFlight());
    state.counters["finished"] = done;
    close(fd);
}
BENCHMARK(BM_FrameWithRequestsInFlight)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The frame in which `range(0)` results arrive at once: the operations are completed and their
// callbacks run; with range(1) = 1 each is also awaited by a routine (one host object each),
// which resumes in that frame.
static void BM_FrameDeliveringResults(benchmark::State& state) {
    HeadlessRunner run;
    const int count = static_cast<int>(state.range(0));
    const bool routines = state.range(1) != 0;
    std::vector<Host*> hosts;
    for (int i = 0; routines && i < count; ++i) hosts.push_back(SceneObject::Create("host")->AddBehaviour<Host>());
    int done = 0, called = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            auto op = net::HttpClient::Send(net::HttpRequest::Get("http://127.0.0.1:1/"),
                                            [&called](const net::HttpResult&) { ++called; });
            if (routines) hosts[static_cast<size_t>(i)]->StartRoutine(Await(std::move(op), &done));
        }
        while (net::HttpClient::InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
        run.Step(1);
    }
    state.counters["resumed"] = done;
    state.counters["callbacks"] = called;
}
BENCHMARK(BM_FrameDeliveringResults)->Args({1000, 0})->Args({1000, 1})->Iterations(20)->Unit(benchmark::kMicrosecond);
