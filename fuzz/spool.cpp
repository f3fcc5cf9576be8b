// Lines of the analytics spool file, and the batch body built from what they give.
#include "FuzzSupport.h"
#include "platform/json/Json.h"
#include "platform/services/DesktopCollector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::Text(data, size);
    std::vector<services::CollectedEvent> events;
    // Walks the lines without copying the text. For "a\nb" the pieces are [0, 1) and [2, 3); start
    // then becomes 4, past the size of 3, and the loop ends. A final newline adds no empty last
    // line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        try {
            if (auto e = services::DesktopCollector::ReadSpoolLine(text.substr(start, end - start)))
                events.push_back(std::move(*e));
        } catch (const records::JsonError&) {
        }
        start = end + 1;
    }
    // The sender given here only answers Taken.
    static services::DesktopCollector collector({}, [](auto&&...) { return services::DesktopCollector::Sent::Taken; },
                                                nullptr);
    (void)collector.BatchBody(events);
    return 0;
}
