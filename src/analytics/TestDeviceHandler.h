#pragma once
// Recognises test devices by their advertising identifier.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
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
    Norra::Toolbox::GameEvent* onTestDeviceFetched = nullptr;
    // Where the advertising identifier comes from (the ads' identifier controller, set by the
    // scene data); blocks until the platform answers.
    std::function<std::string()> advertisingIdSource;

    const std::optional<std::string>& AdId() const { return _adId; }

    void AddTestUsers(const TestDeviceList& testDeviceList);
    void GetDeviceAdIdOnIOS() {}

private:
    void GetDeviceAdIdOnAndroid();

    std::vector<TestDevice> _testDevices;
    std::optional<std::string> _adId;
};

}  // namespace analytics
