/*
 * Answers Android questions from the desktop device description, which is read anew on each call.
 * Only the launch intent is kept here: it is filled at construction and replaced when the
 * companion app hands control back.
 */
#include "platform/services/DesktopAndroidBridge.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/services/DesktopCompanionApp.h"
#include "platform/services/DesktopDevice.h"

namespace services {

DesktopAndroidBridge::DesktopAndroidBridge() : DesktopStandIn(AndroidBridge::SettingKey) {
    for (const auto& extra : DesktopDevice::Current().launchExtras) launchIntent_.PutExtra(extra.key, extra.value);
}

bool DesktopAndroidBridge::HasLaunchIntentForPackage(const std::string& packageName) const {
    return DesktopDevice::Current().IsInstalled(packageName);
}

void DesktopAndroidBridge::StartActivity(const Intent& intent) {
    // The message copies Android's wording, with package and class from the intent.
    if (!DesktopDevice::Current().IsInstalled(intent.packageName))
        throw AndroidException("android.content.ActivityNotFoundException: Unable to find explicit activity class {" +
                               intent.packageName + "/" + intent.className + "}");
    engine::Log::Info("[DesktopAndroidBridge] startActivity " + intent.packageName + "/" + intent.className);
    // Other installed packages are only logged; nothing opens for them.
    if (intent.packageName != DesktopDevice::Current().companion.packageName) return;
    // The first callback stores the intent the companion returns, which GetLaunchIntent then
    // reports; the second lets it schedule work through this object's Later.
    DesktopCompanionApp::HandOver(
        intent, HandOverSeconds(), [this](Intent back) { launchIntent_ = std::move(back); },
        [this](std::function<void()> work, double seconds) { Later(std::move(work), seconds); });
}

double DesktopAndroidBridge::HandOverSeconds() const {
    double seconds = Setting<double>("handOverSeconds", 0.6);
    // A value out of range is replaced, not clamped: 45 gives 0.6, not 30.
    return std::isfinite(seconds) && seconds >= 0 && seconds <= 30 ? seconds : 0.6;
}

std::optional<std::string> DesktopAndroidBridge::ActiveNetworkCapabilitiesText() const {
    const auto& transports = DesktopDevice::Current().networkTransports;
    if (transports.empty()) return std::nullopt;  // no active network
    std::string list;
    // WIFI and VPN become "WIFI|VPN", and the NOT_VPN capability is then left out.
    for (const auto& t : transports) list += (list.empty() ? "" : "|") + t;
    bool vpn = std::find(transports.begin(), transports.end(), "VPN") != transports.end();
    return "[ Transports: " + list + " Capabilities: INTERNET&NOT_RESTRICTED&TRUSTED" + (vpn ? "" : "&NOT_VPN") +
           "&VALIDATED LinkUpBandwidth>=1048576Kbps LinkDnBandwidth>=1048576Kbps]";
}

std::optional<AdvertisingIdInfo> DesktopAndroidBridge::GetAdvertisingIdInfo() const {
    const auto& id = DesktopDevice::Current().advertisingId;
    // An empty id still gives a result, but one with no id in it.
    return AdvertisingIdInfo{id.empty() ? std::nullopt : std::optional<std::string>(id), false};
}

}  // namespace services
