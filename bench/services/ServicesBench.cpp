// chroma-services under load: reports over keep-alive HTTPS (decrypted and stored) beside the
// bare "ok" endpoint of the same server, reports while a crowd of slow and idle clients holds
// connections, the database log under sustained reports and the stop after it, and event
// batches to a collector.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Crowd.h"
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
std::atomic<int> runs{0};

constexpr int kPostsPerThread = 4000;

// Distinct report bodies, encrypted as the game does, before any timing starts.
std::vector<std::string> EncryptedReports(benchmark::State& state, int count) {
    std::vector<std::string> bodies;
    bodies.reserve(static_cast<size_t>(count));
    std::string run = std::to_string(runs++) + "-" + std::to_string(state.thread_index());
    for (int i = 0; i < count; ++i)
        bodies.push_back(servicetest::EncryptReport(servicetest::ReportJson("b" + run + "-" + std::to_string(i))));
    return bodies;
}

// Posts one prepared body per iteration; both endpoints get the same bodies, so the client's
// work is the same and only the server's differs.
void PostLoop(benchmark::State& state, const char* path) {
    auto client = NewHttps();
    std::vector<std::string> bodies = EncryptedReports(state, kPostsPerThread);
    std::vector<double> mine;
    mine.reserve(bodies.size());
    int failures = 0;
    size_t i = 0;
    auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto res = client->Post(path, bodies[i++ % bodies.size()], "text/plain");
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
    PostLoop(state, "/api/health");
    if (state.thread_index() == 0) okRate = Percentiles(state);
}
BENCHMARK(BM_HttpsOkEndpoint)->Threads(kClients)->UseRealTime()->Iterations(kPostsPerThread);

// Reports: each body a distinct report, decrypted and stored by the server. ratio_to_ok: this
// rate over the bare endpoint's.
void BM_ReportEndpoint(benchmark::State& state) {
    PostLoop(state, "/v1/encEvent");
    if (state.thread_index() == 0) {
        double rate = Percentiles(state);
        if (okRate > 0) state.counters["ratio_to_ok"] = rate / okRate;
    }
}
BENCHMARK(BM_ReportEndpoint)->Threads(kClients)->UseRealTime()->Iterations(kPostsPerThread);

// Sustained reports for CHROMA_SUSTAIN_SECONDS (default 30) against a service of its own:
// wal_max_mb is the largest the database log grew meanwhile, stop_s the time from SIGTERM to
// the end of the process right after. Items are reports.
void BM_SustainedReportsThenStop(benchmark::State& state) {
    double seconds = 30;
    if (const char* given = std::getenv("CHROMA_SUSTAIN_SECONDS")) seconds = std::atof(given);
    for (auto _ : state) {
        testsupport::TempDir temp;
        servicetest::PrepareDataDir(temp / "data");
        ServiceProcess s(temp / "data");
        if (!s.Started()) throw std::runtime_error("chroma-services did not start: " + s.Stderr());
        std::atomic<bool> stop{false};
        std::atomic<long> sent{0}, failed{0};
        std::vector<std::thread> clients;
        for (int t = 0; t < kClients; ++t)
            clients.emplace_back([&, t] {
                httplib::SSLClient c("127.0.0.1", s.https);
                c.enable_server_certificate_verification(false);
                c.set_keep_alive(true);
                c.set_tcp_nodelay(true);
                std::vector<std::string> bodies;
                for (int i = 0; i < 2000; ++i)
                    bodies.push_back(servicetest::EncryptReport(servicetest::ReportJson("s" + std::to_string(t) + "-" + std::to_string(i))));
                // Past the prepared bodies, fresh ids are made as the game makes them.
                for (long i = 0; !stop; ++i) {
                    std::string body = i < 2000 ? bodies[static_cast<size_t>(i)]
                                                : servicetest::EncryptReport(servicetest::ReportJson(
                                                      "s" + std::to_string(t) + "-" + std::to_string(i)));
                    auto res = c.Post("/v1/encEvent", body, "text/plain");
                    if (res && res->status == 200) ++sent;
                    else ++failed;
                }
            });
        double walMax = 0;
        auto wal = temp / "data" / "chroma-services.db-wal";
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::error_code ec;
            auto size = std::filesystem::file_size(wal, ec);
            if (!ec) walMax = std::max(walMax, static_cast<double>(size) / (1024 * 1024));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stop = true;
        for (auto& c : clients) c.join();
        auto stopping = std::chrono::steady_clock::now();
        s.Signal(SIGTERM);
        int code = s.Wait();
        state.counters["stop_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count();
        state.counters["wal_max_mb"] = walMax;
        state.counters["reports_per_s"] = static_cast<double>(sent) / seconds;
        state.counters["failures"] = static_cast<double>(failed);
        state.counters["exit_code"] = code;
        state.SetItemsProcessed(sent);
    }
}
BENCHMARK(BM_SustainedReportsThenStop)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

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

// Reports from 4 clients while 5,000 idle connections and 100 slow clients (a header line or a
// TLS byte every 4 s) sit on the two ports. The crowd gets 10 s to gather before timing and stays
// to the end of the program, so this runs last.
void BM_ReportsBesideSlowAndIdleClients(benchmark::State& state) {
    static std::unique_ptr<crowd::Child> gathered;
    static std::once_flag once;
    std::call_once(once, [] {
        crowd::Size size;
        size.httpPort = Service().service->http;
        size.httpsPort = Service().service->https;
        gathered = std::make_unique<crowd::Child>(size);
        std::this_thread::sleep_for(std::chrono::seconds(10));
    });
    PostLoop(state, "/v1/encEvent");
    if (state.thread_index() == 0) Percentiles(state);
}
BENCHMARK(BM_ReportsBesideSlowAndIdleClients)->Threads(4)->UseRealTime()->Iterations(2000);

}  // namespace
