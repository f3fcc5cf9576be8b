// The public-IP echo's answer.
#include "FuzzSupport.h"
#include "rewards/PlumoPostRequestSender.h"

// Nothing is caught here, so an exception from IpAddressOf stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)rewards::PlumoPostRequestSender::IpAddressOf(fuzzing::Text(data, size));
    return 0;
}
