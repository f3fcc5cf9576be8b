// A reply of the time server; its first 8 bytes are what the request carried as transmit time.
#include "FuzzSupport.h"
#include "toolbox/internet/InternetTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t sent = 0;
    for (int i = 0; i < 8; ++i) sent = sent << 8 | data[i];
    try {
        (void)Norra::Toolbox::InternetTime::ReadReply({data + 8, size - 8}, sent);
    } catch (const Norra::Toolbox::NtpError&) {
    }
    return 0;
}
