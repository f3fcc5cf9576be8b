// The guarded parse on 4 MiB texts of the shapes that cost most: many keys in one object, many
// small values, long strings and numbers, keys repeated, nesting at the limit.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json/Json.h"

namespace {

constexpr std::size_t kSize = records::ParseLimits::kMaxBytes;

// Repeats `part` (joined by commas) inside `open`/`close` until the text is nearly `size` long.
std::string Fill(const std::string& open, const std::string& close, auto part, std::size_t size = kSize) {
    std::string text = open;
    for (int i = 0;; ++i) {
        std::string next = (i ? "," : "") + part(i);
        if (text.size() + next.size() + close.size() > size) break;
        text += next;
    }
    return text + close;
}

std::string Shape(int shape) {
    switch (shape) {
        case 0: return Fill("{", "}", [](int i) { return "\"key" + std::to_string(i) + "\":" + std::to_string(i); });
        case 1: return Fill("[", "]", [](int) { return std::string("{}"); });
        case 2: return Fill("[", "]", [](int) { return std::string("[]"); });
        case 3: return Fill("[", "]", [](int i) { return std::to_string(i * 7919); });
        case 4: return Fill("{", "}", [](int) { return std::string("\"same\":{}"); });
        case 5: return "\"" + std::string(kSize - 2, 'x') + "\"";
        case 6: {
            std::string deep = std::string(255, '[') + std::string(255, ']');
            return Fill("[", "]", [&](int) { return deep; });
        }
        case 7: {  // one spool-like line: an event whose parameters have as many keys as fit
            std::string params = Fill("{", "}", [](int i) { return "\"p" + std::to_string(i) + "\":\"v\""; }, kSize - 100);
            return R"({"sequence":1,"service":"gameAnalytics","name":"e","parameters":)" + params + R"(,"time":1})";
        }
        case 8: return Fill("{", "}", [](int i) { return "\"" + std::string(40, 'k') + std::to_string(i) + "\":null"; });
        default: return "null";
    }
}

const char* kShapeNames[] = {"70k+KeysObject", "EmptyObjects", "EmptyArrays", "Numbers", "RepeatedKey",
                             "OneString", "DeepAtTheLimit", "SpoolLineOfManyParameters", "LongSharedPrefixKeys"};

void BM_ParseJson4MiB(benchmark::State& state) {
    const std::string text = Shape(static_cast<int>(state.range(0)));
    state.SetLabel(kShapeNames[state.range(0)]);
    for (auto _ : state) {
        auto value = records::TryParseJson(text);
        if (!value) state.SkipWithError("refused");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJson4MiB)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// 70,000 keys in about 1 MB, and 200,000 empty objects: the sizes that took seconds before.
void BM_ParseJsonReported(benchmark::State& state) {
    std::string text;
    if (state.range(0) == 0) {
        text = "{";
        for (int i = 0; i < 70000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":1";
        text += "}";
        state.SetLabel("70000 keys");
    } else {
        text = "[";
        for (int i = 0; i < 200000; ++i) text += i ? ",{}" : "{}";
        text += "]";
        state.SetLabel("200000 {}");
    }
    for (auto _ : state) benchmark::DoNotOptimize(records::ParseJson(text));
}
BENCHMARK(BM_ParseJsonReported)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

std::string ObjectOfKeys(int count) {
    std::vector<std::pair<std::string, records::Json>> members;
    for (int i = 0; i < count; ++i) members.emplace_back("k" + std::to_string(i), i);
    return records::ObjectOf(std::move(members)).dump();
}

void BM_ObjectOf70000Keys(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ObjectOfKeys(70000));
}
BENCHMARK(BM_ObjectOf70000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
