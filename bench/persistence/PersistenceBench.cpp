#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "persistence/Encryption.h"
#include "persistence/StoredAsset.h"
#include "persistence/TestSavedObjectSO.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/json/Json.h"

namespace {

using Norra::Toolbox::Encryption;

constexpr size_t kLargeFile = 64u << 20;

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The main thread's part of a save, as the game saves: serialise, derive the key, encrypt,
// Base64, hand the bytes to the writer thread (goal: 50 us or less).
void BM_SaveManual(benchmark::State& state) {
    engine::HeadlessRunner run;
    auto* asset = engine::Assets::Create<Norra::Toolbox::TestSavedObjectSO>("TestSavedObjectSO");
    asset->Init();
    for (auto _ : state) asset->SaveManual();
    run.GetWorld().FlushWrites();
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(run.DataDir() / "testsaved.zub"));
}
BENCHMARK(BM_SaveManual)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A save until it is on disk: how long before a crash or a kill a save is safe.
void BM_SaveUntilOnDisk(benchmark::State& state) {
    engine::HeadlessRunner run;
    auto* asset = engine::Assets::Create<Norra::Toolbox::TestSavedObjectSO>("TestSavedObjectSO");
    asset->Init();
    for (auto _ : state) {
        asset->SaveManual();
        run.GetWorld().FlushWrites();
    }
}
BENCHMARK(BM_SaveUntilOnDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The wait at quit: `n` saved objects each have a change waiting, and everything must be on disk
// before the game ends. Real time, a disk shared with whatever else runs.
void BM_QuitWithSavesWaiting(benchmark::State& state) {
    engine::HeadlessRunner run;
    std::vector<Norra::Toolbox::TestSavedObjectSO*> assets;
    for (int i = 0; i < state.range(0); ++i) {
        assets.push_back(engine::Assets::Create<Norra::Toolbox::TestSavedObjectSO>("Test" + std::to_string(i) + "ObjectSO"));
        assets.back()->Init();
    }
    run.GetWorld().FlushWrites();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* asset : assets) asset->SaveManual();
        state.ResumeTiming();
        run.GetWorld().FlushWrites();
    }
}
BENCHMARK(BM_QuitWithSavesWaiting)->Arg(1)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// `files` save-sized files replaced one after another (each written, synced, put in place and its
// folder synced), against the same files in one pass (Files::WriteAllTextAtomic of a span): the
// writer's pass at quit.
void BM_ReplaceFiles(benchmark::State& state) {
    engine::HeadlessRunner run;
    const std::string text(64, 'x');
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < state.range(0); ++i) paths.push_back(run.DataDir() / ("file" + std::to_string(i) + ".zub"));
    const bool onePass = state.range(1) != 0;
    for (auto _ : state) {
        if (onePass) {
            std::vector<engine::Files::AtomicWrite> files;
            for (const auto& path : paths) files.emplace_back(path, text);
            engine::Files::WriteAllTextAtomic(files);
        } else {
            for (const auto& path : paths) engine::Files::WriteAllTextAtomic(path, text);
        }
    }
}
BENCHMARK(BM_ReplaceFiles)
    ->ArgsProduct({{8, 20}, {0, 1}})
    ->ArgNames({"files", "one_pass"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same replacement of a file of the same size, with no encryption.
void BM_AtomicReplaceSameSize(benchmark::State& state) {
    engine::HeadlessRunner run;
    auto* asset = engine::Assets::Create<Norra::Toolbox::TestSavedObjectSO>("TestSavedObjectSO");
    asset->Init();
    run.GetWorld().FlushWrites();
    std::string text(std::filesystem::file_size(run.DataDir() / "testsaved.zub"), 'x');
    std::filesystem::path file = run.DataDir() / "plain.txt";
    for (auto _ : state) benchmark::DoNotOptimize(engine::Files::WriteAllTextAtomic(file, text));
}
BENCHMARK(BM_AtomicReplaceSameSize)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A JSON document of `count` small records, the shape of saved lists and remote documents.
std::string Document(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"item","tags":[1,2,3],"on":true})";
    return text + "]";
}

// The guarded parse that every outside text goes through, beside the library's plain parse.
void BM_ParseJsonGuarded(benchmark::State& state) {
    std::string text = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(records::ParseJson(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonGuarded)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ParseJsonPlain(benchmark::State& state) {
    std::string text = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(records::Json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonPlain)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 64 MiB through the file cipher; the counter is how much the peak memory grew meanwhile.
class LargeFile : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        runner = std::make_unique<engine::HeadlessRunner>();
        clear = runner->DataDir() / "clear";
        std::ofstream out(clear, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 2654435761u >> 13);
        for (size_t written = 0; written < kLargeFile; written += chunk.size()) out << chunk;
    }
    void TearDown(benchmark::State&) override { runner.reset(); }

    void Report(benchmark::State& state, long peakBefore) {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeFile));
        state.counters["peak_rss_growth_KiB"] = static_cast<double>(PeakRssKiB() - peakBefore);
        state.counters["peak_rss_KiB"] = static_cast<double>(PeakRssKiB());
    }

    std::unique_ptr<engine::HeadlessRunner> runner;
    std::filesystem::path clear;
};

BENCHMARK_DEFINE_F(LargeFile, EncryptFile)(benchmark::State& state) {
    std::string password = Norra::Toolbox::StoredAsset::Password();
    long peak = PeakRssKiB();
    for (auto _ : state) Encryption::EncryptFile(clear, runner->DataDir() / "stored", password);
    Report(state, peak);
}
BENCHMARK_REGISTER_F(LargeFile, EncryptFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

BENCHMARK_DEFINE_F(LargeFile, DecryptFile)(benchmark::State& state) {
    std::string password = Norra::Toolbox::StoredAsset::Password();
    Encryption::EncryptFile(clear, runner->DataDir() / "stored", password);
    long peak = PeakRssKiB();
    for (auto _ : state) Encryption::DecryptFile(runner->DataDir() / "stored", runner->DataDir() / "back", password);
    Report(state, peak);
}
BENCHMARK_REGISTER_F(LargeFile, DecryptFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
