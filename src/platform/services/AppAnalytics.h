#pragma once
// The app-analytics service and the service platform it runs on: the platform's dependency
// check and default app, the collection switch, events with parameters, user properties.
//
/// Threads: the dependency check answers once, on the engine's main thread, through the
/// engine's main-thread queue in a later frame (never inside CheckAndFixDependencies). Inside the
/// answer a caller may do anything the main thread may, including calling this service again.
/// The other calls are fire-and-forget: they return at once and never block a frame; the
/// service sends in the background.
/// The desktop stand-in answers the dependency check with the result and after the delay that
/// the settings give, and batches events to the local collector as the real service does.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
// The enumeration value's name ("Available", "UnavailableMissing", ...).
std::string_view DependencyStatusName(DependencyStatus status);
// The status of a name; UnavailableOther for an unknown one.
DependencyStatus DependencyStatusFromName(std::string_view name);

// An event parameter: a name with one value that is text, a 64-bit integer or a double.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, long long, double> value;
};

class AppAnalytics {
public:
    static constexpr const char* SettingKey = "appAnalytics";
    virtual ~AppAnalytics() = default;

    /// Checks (and where it can, fixes) what the service platform needs; `done` gets the status.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// Creates the platform's default app instance; call after an Available answer.
    virtual void CreateDefaultApp() = 0;
    /// Data collection on or off; while off, events are kept back by the service.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;

    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

}  // namespace services
