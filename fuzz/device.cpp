// The desktop device description (--device FILE) and launch-intent extras (--intent KEY=VALUE):
// the text is the file, and each of its lines is tried as an extra too.
#include "FuzzSupport.h"
#include "platform/services/DesktopDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const auto text = fuzzing::Text(data, size);
    const auto file = fuzzing::Scratch() / "device.json";
    fuzzing::WriteFile(file, text);
    services::DeviceDescription device = services::LoadDeviceDescription(file);
    (void)device.Problem();
    (void)device.CompanionInstalled();
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        device.PutLaunchExtra(text.substr(start, end - start));
        start = end + 1;
    }
    device.SetVpn(true);
    device.SetCompanionInstalled(false);
    (void)records::ToJson(device);
    return 0;
}
