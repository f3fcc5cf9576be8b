/*
 * Stands in for the Android side with plain fields that a test sets before or between calls. The
 * queries return the current field values, so a change takes effect at the next call.
 * StartActivity is the one call here that is recorded and has an effect: it either throws or adds
 * to the started intents.
 */
#pragma once
// The Android bridge for tests: answers from its public fields, records every call, keeps the
// intents started; `startActivityError` makes StartActivity throw.

#include <optional>
#include <set>
#include <vector>

#include "platform/services/AndroidBridge.h"
#include "platform/services/FakeSdk.h"

namespace services {

class FakeAndroidBridge final : public AndroidBridge, public FakeSdk {
public:
    using Interface = AndroidBridge;

    bool hasActivity = true;
    Intent launchIntent;
    std::set<std::string> installedPackages;
    // While this holds a text, each StartActivity throws an AndroidException with it; reset it to
    // let starts succeed again.
    std::optional<std::string> startActivityError;
    bool hasConnectivityManager = true;
    // Empty the optional to simulate having no capabilities text; this is independent of
    // hasConnectivityManager.
    std::optional<std::string> capabilitiesText{"[ Transports: WIFI Capabilities: INTERNET&NOT_RESTRICTED&TRUSTED&VALIDATED ]"};
    std::optional<AdvertisingIdInfo> advertisingIdInfo{AdvertisingIdInfo{"fake-advertising-id", false}};

    const std::vector<Intent>& StartedIntents() const { return started_; }

    bool HasCurrentActivity() const override { return hasActivity; }
    Intent GetLaunchIntent() const override { return launchIntent; }
    bool HasLaunchIntentForPackage(const std::string& packageName) const override {
        return installedPackages.count(packageName) > 0;
    }
    void StartActivity(const Intent& intent) override {
        // Recorded before the throw, so a failed attempt shows in the calls but not in
        // StartedIntents().
        Record("StartActivity " + intent.packageName + "/" + intent.className);
        if (startActivityError) throw AndroidException(*startActivityError);
        started_.push_back(intent);
    }
    bool HasConnectivityManager() const override { return hasConnectivityManager; }
    std::optional<std::string> ActiveNetworkCapabilitiesText() const override { return capabilitiesText; }
    std::optional<AdvertisingIdInfo> GetAdvertisingIdInfo() const override { return advertisingIdInfo; }

private:
    std::vector<Intent> started_;
};

}  // namespace services
