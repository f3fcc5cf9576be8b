// The remote configuration documents, as the remote values hand them over.
#include "FuzzSupport.h"
#include "ads/RemoteAdvertisementData.h"
#include "rewards/FirebaseScoreCheckpointDataSO.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "rewards/PlumoPostRequestData.h"

namespace {
// Reads the text as T and writes the result back to JSON. A JsonError from either step ends only
// this type's attempt, so the calls below are independent of each other.
template <class T>
void Read(std::string_view json) {
    try {
        (void)records::ToJson(records::FromJson<T>(json));
    } catch (const records::JsonError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::Text(data, size);
    // One text is tried as each type in turn.
    Read<rewards::PlumoPostRequestConfig>(text);
    Read<rewards::PlumoAppRedirectionConfig>(text);
    Read<rewards::FirebaseScoreCheckpointData>(text);
    Read<ads::AdvertisementData>(text);
    return 0;
}
