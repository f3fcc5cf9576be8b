// Outside texts of the desktop stand-ins at the sizes that once stalled the start: a spool line
// of 60,000 parameters read and written back as a batch, 200,000 empty objects in a spool line,
// a device description of 60,000 keys.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopCollector.h"
#include "platform/services/DesktopDevice.h"

namespace {

// Builds one flat JSON object with the members p0 up to p(count - 1). The value is pasted in as
// raw JSON, so a string must bring its own quotes: Keys(2, "1") gives {"p0":1,"p1":1}. A count of
// 0 gives {}.
std::string Keys(int count, const char* value) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"p" : "\"p") + std::to_string(i) + "\":" + value;
    return text + "}";
}

void BM_SpoolLineOf60000Parameters(benchmark::State& state) {
    const std::string line = R"({"sequence":1,"service":"gameAnalytics","name":"e","parameters":)" + Keys(60000, "\"v\"") +
                             R"(,"time":1700000000})";
    // The callback only reports Taken, so no delivery adds to the time.
    services::DesktopCollector collector({}, [](auto&&...) { return services::DesktopCollector::Sent::Taken; }, nullptr);
    for (auto _ : state) {
        auto event = services::DesktopCollector::ReadSpoolLine(line);
        // Reading the line and writing the batch are timed together, as one figure.
        benchmark::DoNotOptimize(collector.BatchBody({*event}));
    }
}
BENCHMARK(BM_SpoolLineOf60000Parameters)->Unit(benchmark::kMillisecond);

void BM_SpoolLineOf200000EmptyObjects(benchmark::State& state) {
    std::string list = "[";
    for (int i = 0; i < 200000; ++i) list += i ? ",{}" : "{}";
    // The tail closes the list, then the parameters, then the line's own object.
    const std::string line = R"({"sequence":1,"service":"s","name":"e","parameters":{"list":)" + list + "]}}";
    for (auto _ : state) benchmark::DoNotOptimize(services::DesktopCollector::ReadSpoolLine(line));
}
BENCHMARK(BM_SpoolLineOf200000EmptyObjects)->Unit(benchmark::kMillisecond);

void BM_DeviceDescriptionOf60000Keys(benchmark::State& state) {
    engine::HeadlessRunner run;
    const auto file = run.DataDir() / "device.json";
    std::string text = Keys(60000, "1");
    // Position 1 is just behind the opening brace. The inserted text ends in a comma, so it needs
    // at least one key after it.
    text.insert(1, R"("installedPackages":["com.plumo.rewards"],)");
    engine::Files::WriteAllTextAtomic(file, text);
    for (auto _ : state) benchmark::DoNotOptimize(services::LoadDeviceDescription(file));
}
BENCHMARK(BM_DeviceDescriptionOf60000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which a program can have only once.
BENCHMARK_MAIN();
