/*
 * Runs the two connectivity probes and writes their results into connectionInfo. The ping check is
 * a routine that polls its probes once per frame on the main thread. The time query does its
 * blocking work through runInBackground or a detached thread and posts the result back to the main
 * thread's queue, so the checker's state is changed on the main thread. Each probe has its own
 * flag that drops a second start while the first is under way.
 */
#include "toolbox/internet/InternetChecker.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/net/Ping.h"

namespace Norra::Toolbox {

namespace {
class IcmpPing final : public PingProbe {
public:
    explicit IcmpPing(const std::string& ipv4) : ping_(ipv4) {}
    bool IsDone() override { return ping_.IsDone(); }

private:
    net::Ping ping_;
};

// A missing entry, or a field that is missing or not a string, leaves the default already in
// `into`.
void ReadAddress(const char* key, InternetChecker::PingAddress& into) {
    const auto* entry = engine::Config::Find(std::string("/internet/pingAddresses/") + key);
    if (!entry || !entry->is_object()) return;
    const auto text = [&](const char* field, std::string& out) {
        if (entry->contains(field) && (*entry)[field].is_string()) out = (*entry)[field].get<std::string>();
    };
    text("name", into.name);
    text("main", into.main);
    text("alternate", into.alternate);
}
}  // namespace

void InternetChecker::Awake() {
    Singleton<InternetChecker>::Awake();
    // An object that is not the registered instance stops before any settings are read.
    if (Instance() != this) return;
    ReadAddress("google", pingGoogle);
    ReadAddress("cloudflare", pingCloudflare);
    ReadAddress("quad9", pingQuad9);
    // This copies the entry, so it must come after ReadAddress; a later change to pingGoogle does
    // not reach the active list.
    _activePingAddresses = {pingGoogle};
    connectionInfo._connectionAvailable = false;
    timeSettings = InternetTime::Settings::FromConfig();
}

void InternetChecker::Start() {
    CheckPings();
    TriggerGetRealTimeFromApi();
}

void InternetChecker::OnDisable() {
    // Routines end with the object's activity; a check cut short must not block every later one.
    isChecking = false;
    // Probes left from a cut-short check would otherwise be waited for and counted in the next
    // one.
    _pings.clear();
}

void InternetChecker::CheckPings(std::function<void()> onSuccess, std::function<void()> onFailed) {
    StartRoutine(CheckPings(
        [this, onSuccess = std::move(onSuccess), onFailed = std::move(onFailed)](bool result) {
            // Stored before the callbacks run, so they can already read the new result.
            connectionInfo.SetHasPingResult(result);
            if (result && onSuccess) onSuccess();
            if (!result && onFailed) onFailed();
        },
        false));
}

// An empty list counts as done, so a check without active addresses answers true without waiting a
// frame.
bool InternetChecker::AllPingsDone() {
    return std::all_of(_pings.begin(), _pings.end(), [](const auto& p) { return p->IsDone(); });
}

engine::Routine InternetChecker::CheckPings(std::function<void(bool)> action, bool isWait) {
    if (isChecking) co_return;
    isChecking = true;
    const double start = engine::Time::RealtimeSinceStartupAsDouble();
    const auto reachability = engine::Application::InternetReachability();
    const bool possiblyAvailable = reachability == engine::NetworkReachability::ReachableViaCarrierDataNetwork ||
                                   reachability == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    if (isWait) co_await engine::WaitSecondsRealtime(1.0f);
    // The reference to `action` stays valid across the waits because the parameter lives in the
    // coroutine's frame. Exceptions are caught here so that a throwing callback cannot skip the
    // clean-up that clears _pings and isChecking.
    const auto answer = [&action](bool result) {
        if (!action) return;
        try {
            action(result);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[InternetChecker] Exception in the ping check's callback: ") + e.what());
        }
    };
    if (!possiblyAvailable) {
        // isChecking is still set while the callback runs, so a check started from inside it is
        // dropped; the same holds for the answer after the pings.
        answer(false);
        isChecking = false;
        co_return;
    }
    const auto makePing = [this](const std::string& ipv4) -> std::unique_ptr<PingProbe> {
        if (pingFactory) return pingFactory(ipv4);
        return std::make_unique<IcmpPing>(ipv4);
    };
    for (const PingAddress& entry : _activePingAddresses) _pings.push_back(makePing(entry.main));
    if (_includeAlternateIPs)
        for (const PingAddress& entry : _activePingAddresses) _pings.push_back(makePing(entry.alternate));
    const size_t pingCount = _pings.size();
    double budget = 1.0;
    engine::BackgroundWork::Scope answersAwaited;
    // The budget shrinks by unscaled frame time, so a paused or slowed game does not stretch it.
    // At 0.25 s a frame it goes 0.75, 0.5, 0.25, 0 and the loop ends after the fourth wait.
    while (!AllPingsDone()) {
        budget -= engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame();
        if (budget <= 0) break;
    }
    // Asked again after the loop, so replies that came in during the last waited frame still
    // count. One unanswered probe makes the whole result false.
    const bool result = AllPingsDone();
    answer(result);
    const double elapsed = engine::Time::RealtimeSinceStartupAsDouble() - start;
    engine::Log::InfoFormat("Internet Connectivity Status: {0}", result);
    engine::Log::InfoFormat("Internet Connectivity Ping Count: {0}", pingCount);
    engine::Log::InfoFormat("Internet Connectivity Total Time: {0}ms ({1}s)", elapsed * 1000, elapsed);
    _pings.clear();
    isChecking = false;
}

void InternetChecker::TriggerGetRealTimeFromApi() {
    if (_timeQueryRunning) return;
    _timeQueryRunning = true;
    std::shared_ptr<engine::MainThreadQueue> mainThread = engine::World::Current().MainThread();
    engine::Ref<InternetChecker> self(this);
    // Under way until the work is done (or dropped unrun).
    auto underWay = std::make_shared<engine::BackgroundWork::Scope>();
    // The work holds its own copies of the settings and the queue and does not touch the checker,
    // which may be destroyed while the query is blocked.
    auto work = [settings = timeSettings, mainThread, self, underWay] {
        std::optional<engine::SystemTime> utc;
        std::string error;
        // An exception leaving a std::thread function would end the program, so failures travel
        // back as text.
        try {
            utc = InternetTime::GetCurrentUtcTime(settings);
        } catch (const std::exception& e) {
            error = e.what();
            // ApplyTimeQuery takes an empty text to mean success, so a failure must never carry
            // one.
            if (error.empty()) error = "unknown error";
        }
        mainThread->Post([self, utc, error] {
            if (InternetChecker* checker = self.Get()) checker->ApplyTimeQuery(utc, error);
        });
    };
    if (runInBackground) runInBackground(std::move(work));
    else std::thread(std::move(work)).detach();
}

void InternetChecker::ApplyTimeQuery(const std::optional<engine::SystemTime>& utc, const std::string& error) {
    // Cleared before the outcome is looked at, since TriggerGetRealTimeFromApi returns at once
    // while the flag is set and the retry would do nothing.
    _timeQueryRunning = false;
    if (!error.empty()) {
        // A server that resolved but gave no usable answer: logged, not retried, nothing changes.
        engine::Log::Error(engine::Format("Exception in InternetChecker.TriggerGetRealTimeFromApi on '{0}': {1}",
                                          Name(), error));
        return;
    }
    std::optional<engine::SystemTime> local;
    // With an offset of two hours, 12:00 UTC is stored as 14:00. An empty `utc` stays empty, which
    // clears the stored date and leads to a retry.
    if (utc) local = *utc + engine::Clock::Current().UtcOffset(*utc);
    connectionInfo.SetInternetDate(local);
    if (!local) {
        Retry();
        return;
    }
    // Comes after the date is stored, because this call raises the event and its listeners may
    // read the date.
    connectionInfo.SetConnectionAvailable(true);
    connectionInfo.SetHasPingResult(true);
}

void InternetChecker::Retry() {
    _retryAttempt += 1;
    // The exponent is capped at 6, so the wait stops growing at 64 seconds however high the
    // attempt count gets.
    const float delay = static_cast<float>(std::pow(2.0, std::min(6, _retryAttempt)));
    Invoke("TriggerGetRealTimeFromApi", [this] { TriggerGetRealTimeFromApi(); }, delay);
}

}  // namespace Norra::Toolbox
