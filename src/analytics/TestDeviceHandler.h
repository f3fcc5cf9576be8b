#pragma once
// Recognises test devices by their advertising identifier.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/NonOwning.h"
#include "platform/json/Record.h"
#include "toolbox/events/GameEvent.h"

namespace analytics {

struct TestDevice {
    std::string adID;
    CHROMA_RECORD(TestDevice, adID)
};

struct TestDeviceList {
    std::vector<TestDevice> testDevices;
    CHROMA_RECORD(TestDeviceList, testDevices)
};

class TestDeviceHandler : public engine::DataAsset {
public:
    NonOwning<Norra::Toolbox::GameEvent*> onTestDeviceFetched = nullptr;

    const std::optional<std::string>& AdId() const { return _adId; }

    // Keeps the list and looks the device's identifier up in it (through the ads' identifier
    // controller, which blocks until the platform answers).
    void AddTestUsers(const TestDeviceList& testDeviceList);
    void GetDeviceAdIdOnIOS() {}

private:
    void GetDeviceAdIdOnAndroid();

    std::vector<TestDevice> _testDevices;
    std::optional<std::string> _adId;
};

}  // namespace analytics
