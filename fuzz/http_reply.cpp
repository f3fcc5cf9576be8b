// A reply read from a loopback HTTP connection; the first byte says whether the server closed it.
#include "FuzzSupport.h"
#include "platform/net/Loopback.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool closed = data[0] & 1;
    const auto bytes = fuzzing::Text(data + 1, size - 1);
    // Every prefix too, as the reply arrives in pieces.
    for (std::size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size()}) {
        if (auto reply = net::detail::ParseReply(bytes.substr(0, cut), closed && cut == bytes.size(), 4096)) {
            if (reply->Succeeded() && reply->body.size() > 4096) __builtin_trap();
        }
    }
    return 0;
}
