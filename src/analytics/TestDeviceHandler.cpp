/*
 * Stores a list of test devices, fetches this device's advertising identifier and raises an event
 * when the list contains it.
 */
#include "analytics/TestDeviceHandler.h"

#include <algorithm>

#include "ads/AdvertisementIdController.h"
#include "platform/engine/Log.h"

namespace analytics {

// The given list replaces the earlier one. It has to be stored before the lookup, which reads
// _testDevices.
void TestDeviceHandler::AddTestUsers(const TestDeviceList& testDeviceList) {
    _testDevices = testDeviceList.testDevices;
    GetDeviceAdIdOnAndroid();
}

void TestDeviceHandler::GetDeviceAdIdOnAndroid() {
    engine::Log::Info("[TestDeviceHandler] RequestAdvertisingIdentifierAsync begin...");
    auto* ids = ads::AdvertisementIdController::Instance();
    // Without a controller the identifier becomes the text "none", so AdId() holds a value after
    // any completed lookup.
    _adId = ids ? ids->GetAdvertisingId() : std::string("none");
    engine::Log::Info("[TestDeviceHandler] adID " + *_adId);
    // The match is exact, including letter case, and an identifier listed twice still raises the
    // event once.
    const bool listed = std::any_of(_testDevices.begin(), _testDevices.end(),
                                    [&](const TestDevice& d) { return d.adID == *_adId; });
    if (listed) {
        engine::Log::Info("[TestDeviceHandler] Ad Id found on list");
        if (onTestDeviceFetched) onTestDeviceFetched->Invoke();
        engine::Log::Info("[TestDeviceHandler] Ad Id found on list action invoked");
    }
    engine::Log::Info("[TestDeviceHandler] RequestAdvertisingIdentifierAsync end...");
}

}  // namespace analytics
