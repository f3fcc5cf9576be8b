/*
 * Holds one device description for the whole process and loads it on demand. Current() fills the
 * slot through LoadDeviceDescription, which parses the JSON, runs Problem() on the result and
 * returns a default description when either step fails. SetFile and Set put another description in
 * the same slot. The setters of DeviceDescription edit the object they are called on, so a change
 * made through Current() lasts until the slot is replaced or reset.
 */
#include "platform/services/DesktopDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace services {

bool DeviceDescription::IsInstalled(std::string_view packageName) const {
    return std::find(installedPackages.begin(), installedPackages.end(), packageName) != installedPackages.end();
}

void DeviceDescription::SetCompanionInstalled(bool installed) {
    // Erasing first keeps the package in the list at most once, however often this is switched on.
    std::erase(installedPackages, companion.packageName);
    if (installed) installedPackages.push_back(companion.packageName);
}

void DeviceDescription::SetVpn(bool on) {
    std::erase(networkTransports, std::string("VPN"));
    if (on) networkTransports.push_back("VPN");
}

// Splits at the first '=': "A=b=c" gives key "A" and value "b=c", and "A=" gives an empty value. A
// key already in the list is overwritten in place, not added again.
bool DeviceDescription::PutLaunchExtra(std::string_view keyEqualsValue) {
    auto eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    std::string key(keyEqualsValue.substr(0, eq));
    std::string value(keyEqualsValue.substr(eq + 1));
    for (auto& extra : launchExtras)
        if (extra.key == key) {
            extra.value = value;
            return true;
        }
    launchExtras.push_back({key, value});
    return true;
}

std::optional<std::string> DeviceDescription::Problem() const {
    // The isfinite test is what catches NaN, for which `<= 0` is false.
    if (!std::isfinite(screenDpi) || screenDpi <= 0) return "screenDpi must be a positive number";
    if (safeArea.top < 0 || safeArea.bottom < 0 || safeArea.left < 0 || safeArea.right < 0 ||
        safeArea.notchWidth < 0 || safeArea.cornerRadius < 0)
        return "safeArea insets must not be negative";
    if (companion.packageName.empty()) return "companion.packageName is empty";
    for (const auto& extra : launchExtras)
        if (extra.key.empty()) return "a launch extra has an empty key";
    return std::nullopt;
}

DeviceDescription LoadDeviceDescription(const std::filesystem::path& file) {
    auto text = engine::Files::ReadAllText(file);
    if (!text) {
        engine::Log::Warning("[DesktopDevice] Cannot read the device description " + file.string() + "; using a default device");
        return {};
    }
    try {
        auto description = records::FromJson<DeviceDescription>(*text);
        // Thrown so that an unusable value takes the same way out as bad JSON: one warning and the
        // defaults as a whole.
        if (auto problem = description.Problem()) throw records::JsonError({}, *problem);
        return description;
    } catch (const records::JsonError& e) {
        engine::Log::Warning("[DesktopDevice] The device description " + file.string() + " is not usable (" + e.what() +
                             "); using a default device");
        return {};
    }
}

namespace {
std::optional<DeviceDescription>& Loaded() {
    static std::optional<DeviceDescription> loaded;
    return loaded;
}
}  // namespace

std::filesystem::path DesktopDevice::DefaultFile() {
    auto dir = engine::Files::FindShippedFolder("config");
    return dir ? *dir / "device.json" : std::filesystem::path("config/device.json");
}

DeviceDescription& DesktopDevice::Current() {
    auto& loaded = Loaded();
    if (!loaded) loaded = LoadDeviceDescription(DefaultFile());
    return *loaded;
}

void DesktopDevice::SetFile(const std::filesystem::path& file) { Loaded() = LoadDeviceDescription(file); }
void DesktopDevice::Set(DeviceDescription description) { Loaded() = std::move(description); }
// The next Current() reads DefaultFile(), even if SetFile had named another file. References taken
// from Current() must not be used after this.
void DesktopDevice::Reset() { Loaded().reset(); }

}  // namespace services
