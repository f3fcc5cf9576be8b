// The analytics event asset files under resources/AnalyticsEvents/.
#include "FuzzSupport.h"
#include "analytics/AnalyticsFileReader.h"
#include "analytics/AnalyticsObjects.h"
#include "platform/engine/HeadlessRunner.h"

namespace {
// Tries the text as event type E. A std::runtime_error counts as an ordinary refusal and ends only
// this attempt, while an exception of an unrelated type escapes and stops the fuzzer.
template <class E>
void Read(const std::string& text, std::string_view kind) {
    try {
        E event;
        analytics::ReadAnalyticsFile(text, kind, event);
    } catch (const std::runtime_error&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    // The files name their channels and parameters among the registered assets of a world.
    static engine::HeadlessRunner run({.dataDir = fuzzing::Scratch()});
    // The static runner outlives this call, so its log entries are dropped for each input instead
    // of piling up.
    run.Logs().Clear();
    const std::string text(fuzzing::Text(data, size));
    std::string kind;
    try {
        kind = analytics::files::KindOf(text);
    } catch (const std::runtime_error&) {
        // The readers below need a kind, so a text that gives none ends here.
        return 0;
    }
    using namespace analytics;
    // The same kind goes to each type, fitting or not.
    Read<ZubStandardEvent>(text, kind);
    Read<ZubParametricEvent>(text, kind);
    Read<ZubAdsEvent>(text, kind);
    Read<ZubParametricAdsEvent>(text, kind);
    Read<ZubBusinessEvent>(text, kind);
    Read<ZubParametricBusinessEvent>(text, kind);
    Read<ZubProgressionEvent>(text, kind);
    Read<ZubParametricProgressionEvent>(text, kind);
    Read<ZubResourceEvent>(text, kind);
    Read<ZubParametricResourceEvent>(text, kind);
    Read<ZubCpmEvent>(text, kind);
    return 0;
}
