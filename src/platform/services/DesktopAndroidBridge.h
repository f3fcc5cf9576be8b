#pragma once
// The Android bridge on the desktop: answers from the desktop device description
// (DesktopDevice). The launch intent starts with the description's launch extras. Starting an
// activity of a package that is not installed throws as Android does. Starting the companion
// app's activity hands over to the emulated companion (DesktopCompanionApp), which brings the
// game back with a new launch intent.

#include <vector>

#include "platform/services/AndroidBridge.h"
#include "platform/services/Support.h"

namespace services {

class DesktopAndroidBridge final : public AndroidBridge, private DesktopStandIn {
public:
    using Interface = AndroidBridge;
    DesktopAndroidBridge();

    bool HasCurrentActivity() const override { return true; }
    Intent GetLaunchIntent() const override { return launchIntent_; }
    bool HasLaunchIntentForPackage(const std::string& packageName) const override;
    void StartActivity(const Intent& intent) override;
    bool HasConnectivityManager() const override { return true; }
    std::optional<std::string> ActiveNetworkCapabilitiesText() const override;
    std::optional<AdvertisingIdInfo> GetAdvertisingIdInfo() const override;

    // Seconds the companion's hand-over screen stays up ("/sdk/androidBridge/handOverSeconds").
    double HandOverSeconds() const;

private:
    Intent launchIntent_;
};

}  // namespace services
