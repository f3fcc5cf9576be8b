#pragma once
// The desktop device: what Android would tell the game about the phone, kept in one JSON
// description (config/device.json, or the file given with --device).
//
//   {
//     "installedPackages": ["com.android.chrome", "com.plumo.rewards"],
//     "companion": {"packageName": "com.plumo.rewards", "userId": "...", "deviceId": "..."},
//     "networkTransports": ["WIFI"],
//     "advertisingId": "...",
//     "screenDpi": 420,
//     "safeArea": {"simulate": false, "top": 48, "bottom": 24, "left": 0, "right": 0,
//                  "notchWidth": 180, "cornerRadius": 36},
//     "launchExtras": [{"key": "USER_ID", "value": "..."}]
//   }
//
// Missing keys keep the defaults below (a plain phone on Wi-Fi without the companion app). A
// file that cannot be read or does not fit is replaced by the defaults as a whole, with one
// warning.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Record.h"

namespace services {

struct DeviceExtra {
    std::string key;
    std::string value;
    CHROMA_RECORD(DeviceExtra, key, value)
};

// The companion rewards app: its package, and the identity it hands back to the game.
struct DeviceCompanion {
    std::string packageName = "com.plumo.rewards";
    std::string userId = "desktop-user";
    std::string deviceId = "desktop-device";
    CHROMA_RECORD(DeviceCompanion, packageName, userId, deviceId)
};

// A phone's notch and rounded corners, simulated in the window when `simulate` is on (--notch);
// off, the safe area is the whole window. Insets in pixels from the window's edges (the notch's
// height, a gesture bar), the notch's width and the corners' radius in pixels.
struct DeviceSafeArea {
    bool simulate = false;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int notchWidth = 0;
    int cornerRadius = 0;
    CHROMA_RECORD(DeviceSafeArea, simulate, top, bottom, left, right, notchWidth, cornerRadius)
};

struct DeviceDescription {
    std::vector<std::string> installedPackages;   // packages with a launch intent
    DeviceCompanion companion;
    std::vector<std::string> networkTransports{"WIFI"};  // "WIFI", "CELLULAR", "VPN"; empty: offline
    std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    float screenDpi = 420;
    DeviceSafeArea safeArea;
    std::vector<DeviceExtra> launchExtras;  // extras of the intent that started the game
    CHROMA_RECORD(DeviceDescription, installedPackages, companion, networkTransports, advertisingId, screenDpi, safeArea,
                  launchExtras)

    bool IsInstalled(std::string_view packageName) const;
    bool CompanionInstalled() const { return IsInstalled(companion.packageName); }
    // --companion installed|absent
    void SetCompanionInstalled(bool installed);
    // --vpn
    void SetVpn(bool on);
    // --intent KEY=VALUE; false (and nothing changed) without a "=" or with an empty key.
    bool PutLaunchExtra(std::string_view keyEqualsValue);
    // Why the description is not usable, or nothing when it is.
    std::optional<std::string> Problem() const;
};

// Reads a description. On a missing file, bad JSON, values of the wrong kind or out of range:
// the defaults, and one warning that says why.
DeviceDescription LoadDeviceDescription(const std::filesystem::path& file);

// The description the desktop stand-ins answer from, for the whole process (like the settings).
class DesktopDevice {
public:
    // The current description: loaded on first use from the file given by SetFile, or from
    // config/device.json.
    static DeviceDescription& Current();
    // --device FILE: loads it now.
    static void SetFile(const std::filesystem::path& file);
    // Replaces the description (tests, single flags).
    static void Set(DeviceDescription description);
    // Forgets the description; the next use loads again.
    static void Reset();
    static std::filesystem::path DefaultFile();
};

}  // namespace services
