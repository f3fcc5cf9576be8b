#pragma once
// The engine's bridge to the Android runtime, as far as the game uses it: the current activity
// and its launch intent, the package manager's launch-intent lookup, explicit intents, the
// connectivity manager's active network capabilities and the advertising-id client.
//
/// Threads: call on the main thread only. Every call is synchronous, like the Android method
/// call it stands for, and returns at once; there are no callbacks. A call on Android that
/// throws throws AndroidException here (an activity that cannot be found, for example).
/// The desktop stand-in answers from the desktop device description (installed packages, network
/// transports, advertising id, launch extras), and its emulated companion app brings the game
/// back with "USER_ID" and "DEVICE_ID" in the launch intent (a pause, then a resume).

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace services {

class AndroidException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An intent: an explicit target, string extras in the order they were put, flags.
struct Intent {
    static constexpr int FLAG_ACTIVITY_NEW_TASK = 0x10000000;

    std::string packageName;  // setClassName's package
    std::string className;    // setClassName's class
    std::vector<std::pair<std::string, std::string>> extras;
    int flags = 0;

    Intent& PutExtra(const std::string& key, const std::string& value);
    Intent& SetClassName(const std::string& package, const std::string& cls);
    Intent& AddFlags(int f) { flags |= f; return *this; }
    // getExtras() is null when the intent has no extras.
    bool HasExtras() const { return !extras.empty(); }
    // getStringExtra: the value, or nothing when the key is absent.
    std::optional<std::string> GetStringExtra(const std::string& key) const;
};

// What the advertising-id client returns.
struct AdvertisingIdInfo {
    std::optional<std::string> id;  // getId(); absent when the platform gives none
    bool limitAdTracking = false;
};

class AndroidBridge {
public:
    static constexpr const char* SettingKey = "androidBridge";
    virtual ~AndroidBridge() = default;

    virtual bool HasCurrentActivity() const = 0;
    /// The current activity's getIntent(): the intent that (last) brought the app up.
    virtual Intent GetLaunchIntent() const = 0;
    /// getPackageManager().getLaunchIntentForPackage(name) != null.
    virtual bool HasLaunchIntentForPackage(const std::string& packageName) const = 0;
    /// startActivity(intent) on the current activity. Throws AndroidException when no activity
    /// matches the explicit target.
    virtual void StartActivity(const Intent& intent) = 0;
    /// Whether getSystemService("connectivity") gives a connectivity manager.
    virtual bool HasConnectivityManager() const = 0;
    /// getNetworkCapabilities(getActiveNetwork()).toString(); nothing without an active network.
    /// Android lists the transports after "Transports: " joined by "|" ("WIFI|VPN").
    virtual std::optional<std::string> ActiveNetworkCapabilitiesText() const = 0;
    /// AdvertisingIdClient.getAdvertisingIdInfo(activity); nothing when no info object comes.
    virtual std::optional<AdvertisingIdInfo> GetAdvertisingIdInfo() const = 0;
};

}  // namespace services
