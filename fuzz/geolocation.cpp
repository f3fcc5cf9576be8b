// The IP-geolocation reply.
#include "FuzzSupport.h"
#include "rewards/PlumoPostRequestSender.h"
#include "rewards/PostRequestBody.h"

// JsonError is the only refusal expected of a malformed reply; an unrelated exception type leaves
// the function and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto reply = rewards::IpApiData::CreateFromJSON(fuzzing::Text(data, size));
        (void)rewards::PlumoPostRequestSender::IsCountryCode(reply.country_code);
    } catch (const records::JsonError&) {
    }
    return 0;
}
