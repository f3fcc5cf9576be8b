// The bodies chroma-services reads besides reports: dashboard edits (settings, push messages,
// documents), analytics batches and remote-configuration fetches.
#include "FuzzSupport.h"
#include "Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = fuzzing::Text(data, size);
    services::Refusal refusal;
    (void)services::ReadSettingsChange(body, &refusal);
    (void)services::ReadPushMessage(body, &refusal);
    (void)services::ReadDocument(body, &refusal);
    (void)services::ReadEventBatch("game-analytics", body, &refusal);
    (void)services::ReadFetchRequest(body, &refusal);
    return 0;
}
