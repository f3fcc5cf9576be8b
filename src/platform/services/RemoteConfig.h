#pragma once
// The remote-configuration service: defaults, fetch with a cache expiration, activation, the
// fetch information and typed values by key.
//
/// Threads: every `done` below is called once, on the engine's main thread, through the
/// engine's main-thread queue in a later frame (never inside the call). Inside it a caller may
/// do anything the main thread may, including starting the next step (Activate from a fetch's
/// answer). A fetch that never answers is possible: callers race it against their own timer.
/// Values are read synchronously and never block: GetValue answers from the active values.
/// The desktop stand-in fetches from the local service's fetch endpoint, with its throttling
/// and fetch information, as the real service does.

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "platform/engine/Clock.h"

namespace services {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    engine::SystemTime throttledEndTime{};  // meaningful when the reason is Throttled
    engine::SystemTime fetchTime{};         // of the last successful fetch
};

// How an asynchronous call of the service ended.
enum class TaskOutcome { Completed, Faulted, Canceled };

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

// One value, converted by the service's rules: integers and doubles are read from the whole
// text (0 when it is not one); a bool is true for "1", "true", "t", "yes", "y", "on" (any case).
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;  // StaticValue: the key has no value
    const std::string& StringValue() const { return text; }
    long long LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
};

// The three value sets an implementation keeps: defaults, fetched (not yet active), active.
struct RemoteValueSets {
    std::map<std::string, std::string> defaults, fetched, active;
    // The active value, else the default, else an empty StaticValue.
    ConfigValue Get(const std::string& key) const;
    // Makes the fetched values active; true when that changed them.
    bool Activate();
};

class RemoteConfig {
public:
    static constexpr const char* SettingKey = "remoteConfig";
    virtual ~RemoteConfig() = default;

    /// Replaces the default values.
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void(TaskOutcome)> done) = 0;
    /// Fetches from the backend unless the values kept are younger than `cacheExpiration`
    /// (zero: always ask). Fetched values are not active until Activate.
    virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(TaskOutcome)> done) = 0;
    /// Makes the last fetched values active; `done` gets whether anything changed.
    virtual void Activate(std::function<void(bool changed)> done) = 0;
    virtual FetchInfo Info() const = 0;
    /// The active value of `key`, the default when it has none, or an empty StaticValue.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace services
