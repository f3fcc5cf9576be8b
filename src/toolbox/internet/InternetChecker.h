#pragma once
// Did the device reach the internet recently? A long-lived service of the first scene.
//
// Two probes feed connectionInfo: a ping check (ICMP echoes to the active addresses, at most
// about a second, frame by frame) and a network-time query, which on success also marks the
// connection as available. The time query runs on a worker thread; its result is applied on the
// main thread in a later frame. When no time server resolves it is tried again after 2, 4, 8,
// 16, 32, 64, 64, ... seconds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "toolbox/events/Singleton.h"
#include "toolbox/internet/ConnectionInfo.h"
#include "toolbox/internet/InternetTime.h"

namespace Norra::Toolbox {

// One echo request in flight: done once its reply has arrived.
class PingProbe {
public:
    virtual ~PingProbe() = default;
    virtual bool IsDone() = 0;
};

class InternetChecker : public Singleton<InternetChecker> {
public:
    struct PingAddress {
        std::string name;
        std::string main;       // IPv4
        std::string alternate;  // IPv4
    };

    int _retryAttempt = 0;
    ConnectionInfo connectionInfo;
    // The profile's "internet.pingAddresses" set the addresses when the checker is created.
    PingAddress pingGoogle{"Google", "127.0.0.1", "127.0.0.1"};
    PingAddress pingCloudflare{"Cloudflare", "127.0.0.1", "127.0.0.1"};
    PingAddress pingQuad9{"Quad9", "127.0.0.1", "127.0.0.1"};
    std::vector<PingAddress> _activePingAddresses;
    std::vector<std::unique_ptr<PingProbe>> _pings;
    bool _includeAlternateIPs = false;
    bool isChecking = false;

    // Seams, set before the first frame. Empty: real ICMP echoes, the profile's time servers
    // and a thread of its own for each time query.
    std::function<std::unique_ptr<PingProbe>(const std::string& ipv4)> pingFactory;
    InternetTime::Settings timeSettings;
    std::function<void(std::function<void()> work)> runInBackground;

    /// Main thread. Starts a ping check; when it completes with result r, HasPingResult = r and
    /// onSuccess (r true) or onFailed (r false) is called. Dropped without a call while a check runs.
    void CheckPings(std::function<void()> onSuccess = {}, std::function<void()> onFailed = {});
    /// The ping check itself; `isWait` waits a second of real time before pinging.
    engine::Routine CheckPings(std::function<void(bool)> action, bool isWait);

    bool TimeQueryRunning() const { return _timeQueryRunning; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    // The delayed call of the network-time retry.
    static constexpr engine::InvokeName kTriggerGetRealTimeFromApi{"TriggerGetRealTimeFromApi"};
    void TriggerGetRealTimeFromApi();
    void ApplyTimeQuery(const std::optional<engine::SystemTime>& utc, const std::string& error);
    void Retry();
    bool AllPingsDone();

    bool _timeQueryRunning = false;
};

}  // namespace Norra::Toolbox
