// The push service's reply: the messages held for the device.
#include "FuzzSupport.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopPushMessaging.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static engine::HeadlessRunner run({.dataDir = fuzzing::Scratch()});
    static services::DesktopPushMessaging push;
    push.Deliver(std::string(fuzzing::Text(data, size)));
    run.Logs().Clear();
    return 0;
}
