// chroma-services under load: reports over keep-alive HTTPS (decrypted and stored) beside the
// bare "ok" endpoint of the same server, and event batches to a collector.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ServiceProcess.h"

namespace {

using servicetest::ServiceProcess;

constexpr int kClients = 8;

struct Shared {
    testsupport::TempDir temp;
    std::unique_ptr<ServiceProcess> service;
    Shared() {
        std::signal(SIGPIPE, SIG_IGN);
        servicetest::PrepareDataDir(temp / "data");
        service = std::make_unique<ServiceProcess>(temp / "data");
        if (!service->Started()) throw std::runtime_error("chroma-services did not start: " + service->Stderr());
    }
};
Shared& Service() {
    static Shared shared;
    return shared;
}

// One keep-alive HTTPS client per benchmark thread, made before timing starts.
std::unique_ptr<httplib::SSLClient> NewHttps() {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", Service().service->https);
    c->enable_server_certificate_verification(false);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->Get("/api/health");  // handshake outside the timed loop
    return c;
}

std::mutex latencyMutex;
std::vector<double> latencies;
std::atomic<int> contributed{0};
std::atomic<long> requests{0};
double okRate = 0;  // requests/s of the bare endpoint's last run

void PostLoop(benchmark::State& state, const char* path, bool distinctBodies) {
    auto client = NewHttps();
    std::string fixed = servicetest::EncryptReport(servicetest::ReportJson("bench-fixed"));
    std::vector<double> mine;
    int failures = 0, i = 0;
    auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string body = distinctBodies ? servicetest::EncryptReport(servicetest::ReportJson(
                                                "b" + std::to_string(state.thread_index()) + "-" + std::to_string(i++)))
                                          : fixed;
        auto start = std::chrono::steady_clock::now();
        auto res = client->Post(path, body, "text/plain");
        mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!res || res->status != 200) ++failures;
    }
    state.counters["failures"] = benchmark::Counter(failures, benchmark::Counter::kAvgThreads);
    {
        std::lock_guard lock(latencyMutex);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
    }
    if (state.thread_index() == 0)
        state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    requests += static_cast<long>(state.iterations());
    ++contributed;
    state.SetItemsProcessed(state.iterations());
}

// Thread 0, once every thread of the run has added its latencies: p50, p99 and the rate.
double Percentiles(benchmark::State& state) {
    while (contributed < state.threads()) std::this_thread::yield();
    contributed = 0;
    double rate = static_cast<double>(requests.exchange(0)) / state.counters["wall_s"];
    state.counters.erase("wall_s");
    std::lock_guard lock(latencyMutex);
    if (latencies.empty()) return rate;
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    latencies.clear();
    return rate;
}

// The server's bare "ok" endpoint with report bodies: the yardstick for the report endpoint.
void BM_HttpsOkEndpoint(benchmark::State& state) {
    PostLoop(state, "/api/health", true);
    if (state.thread_index() == 0) okRate = Percentiles(state);
}
BENCHMARK(BM_HttpsOkEndpoint)->Threads(kClients)->UseRealTime()->MinTime(3.0);

// Reports: each body a distinct report, encrypted by the client as the game does, decrypted and
// stored by the server. ratio_to_ok: this rate over the bare endpoint's.
void BM_ReportEndpoint(benchmark::State& state) {
    PostLoop(state, "/v1/encEvent", true);
    if (state.thread_index() == 0) {
        double rate = Percentiles(state);
        if (okRate > 0) state.counters["ratio_to_ok"] = rate / okRate;
    }
}
BENCHMARK(BM_ReportEndpoint)->Threads(kClients)->UseRealTime()->MinTime(3.0);

// Collector: batches of 100 events; items are events.
void BM_CollectorBatches(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Service().service->http);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::int64_t sequence = std::int64_t{state.thread_index()} << 40;
    std::string device = "bench-" + std::to_string(state.thread_index());
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nlohmann::json batch = {{"device", device}, {"events", nlohmann::json::array()}};
        for (int i = 0; i < 100; ++i)
            batch["events"].push_back({{"service", "game-analytics"},
                                       {"name", "level_complete"},
                                       {"parameters", {{"level", i}, {"score", "score_500"}, {"seconds", 41.5}}},
                                       {"sequence", ++sequence}});
        std::string body = batch.dump();
        state.ResumeTiming();
        auto res = client.Post("/collect/game-analytics", body, "application/json");
        if (!res || res->status != 200) ++failures;
    }
    state.counters["failures"] = benchmark::Counter(failures, benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CollectorBatches)->Threads(4)->UseRealTime()->MinTime(3.0);

}  // namespace
