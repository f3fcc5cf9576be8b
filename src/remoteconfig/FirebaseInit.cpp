/*
 * Brings up the analytics app and then, on a separate call, remote configuration, and records each
 * outcome in flags and events. Init runs the dependency check beside a timer, and a waiting
 * routine raises onFirebaseInitialized once one of them has settled. InitFirebaseRemoteConfig goes
 * through defaults, fetch and activation as a chain of callbacks. Each callback checks that the
 * object still exists, and those of the fetch chain also compare fetchGeneration_, so answers to
 * an earlier attempt are dropped.
 */
#include "remoteconfig/FirebaseInit.h"

#include <ctime>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/services/AppAnalytics.h"
#include "platform/services/Services.h"

namespace remoteconfig {

namespace {
services::AppAnalytics& App() { return services::Services::Get<services::AppAnalytics>(); }
services::RemoteConfig& Remote() { return services::Services::Get<services::RemoteConfig>(); }

// "2026-12-24T11:50:07Z"
std::string TimeText(engine::SystemTime t) {
    // gmtime_r gives UTC, which the literal Z in the format requires. The text has 20 characters
    // for a four-digit year, so it fits the buffer with its terminator.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}
}  // namespace

void FirebaseInit::SetSendQueuedEventsHook(std::function<void()> hook) { sendQueuedEvents_ = std::move(hook); }

// The waiting routine and the timer start before the dependency check, so the time limit covers
// the whole check.
void FirebaseInit::Init() {
    StartRoutine(CheckFirebaseInitialized());
    StartRoutine(StartFirebaseTimer());
    // The callback may come after this object is gone, so it holds a reference it can test and not
    // a bare this.
    App().CheckAndFixDependencies([self = engine::Ref<FirebaseInit>(this)](services::DependencyStatus status) {
        FirebaseInit* me = self.Get();
        if (!me) return;
        if (status != services::DependencyStatus::Available) {
            engine::Log::ErrorFormat("Could not resolve all Firebase dependencies: {0}", services::DependencyStatusName(status));
            me->isFirebaseInitializeFailed = true;
            return;
        }
        App().CreateDefaultApp();
        engine::Log::Info("Firebase initialized");
        me->isFirebaseInitialized = true;
    });
}

// The event means settled, not succeeded: it is raised once after success, failure or timeout, and
// listeners must read the flags to tell which. A success after the timeout still sets
// isFirebaseInitialized but raises nothing more.
engine::Routine FirebaseInit::CheckFirebaseInitialized() {
    auto settled = engine::WaitUntil([this] { return isFirebaseInitialized || isFirebaseInitializeFailed || firebaseTimedOut; });
    co_await settled;
    if (onFirebaseInitialized) onFirebaseInitialized->Invoke();
}

engine::Routine FirebaseInit::StartFirebaseTimer() {
    co_await engine::WaitSecondsRealtime(TimeOutDuration);
    // Set even when the start-up succeeded long before, so this flag alone does not mean failure.
    firebaseTimedOut = true;
}

// Can be called again for a new attempt; flags left by a finished one are cleared first, or the
// new waiting routine would see the old result.
void FirebaseInit::InitFirebaseRemoteConfig() {
    if (isRemoteConfigInitialized || isRemoteConfigInitializeFailed || remoteConfigTimedOut) ResetInitialValues();
    TriggerRoutines();
    // Callbacks carry the number of their attempt. If a second call raises it from 1 to 2, a late
    // answer carrying 1 no longer matches and is ignored.
    const int generation = ++fetchGeneration_;
    Remote().SetDefaults({}, [self = engine::Ref<FirebaseInit>(this), generation](services::TaskOutcome) {
        FirebaseInit* me = self.Get();
        if (!me || me->fetchGeneration_ != generation) return;
        engine::Log::Info("RemoteConfig configured and ready!");
        me->FetchDataAsync();
    });
}

// Stops the old routines before clearing the flags, so a timer from the last attempt cannot mark
// the new one as timed out. It has to run before TriggerRoutines, which overwrites both handles.
void FirebaseInit::ResetInitialValues() {
    _checkRemoteConfigInitializationRoutine.Stop();
    _remoteConfigTimerRoutine.Stop();
    isRemoteConfigInitialized = false;
    isRemoteConfigInitializeFailed = false;
    remoteConfigTimedOut = false;
}

void FirebaseInit::TriggerRoutines() {
    _checkRemoteConfigInitializationRoutine = StartRoutine(CheckRemoteConfigInitialized());
    _remoteConfigTimerRoutine = StartRoutine(StartRemoteConfigTimer());
}

// Reports an attempt that has no result when the time is up. If the fetch fails after 3 seconds,
// FetchComplete raises the event, and the failure flag keeps this condition false at 7 seconds, so
// it is not raised twice. The timeout does not cancel the fetch: an answer at 9 seconds is still
// processed and raises its own event.
engine::Routine FirebaseInit::CheckRemoteConfigInitialized() {
    auto timedOut = engine::WaitUntil(
        [this] { return remoteConfigTimedOut && !isRemoteConfigInitialized && !isRemoteConfigInitializeFailed; });
    co_await timedOut;
    if (onRemoteConfigFetchFailed) onRemoteConfigFetchFailed->Invoke();
}

engine::Routine FirebaseInit::StartRemoteConfigTimer() {
    co_await engine::WaitSecondsRealtime(TimeOutDuration);
    remoteConfigTimedOut = true;
}

void FirebaseInit::FetchDataAsync() {
    engine::Log::Info("Fetching data...");
    // Read, not raised: the fetch belongs to the attempt that InitFirebaseRemoteConfig began.
    const int generation = fetchGeneration_;
    Remote().Fetch(std::chrono::seconds(0), [self = engine::Ref<FirebaseInit>(this), generation](services::TaskOutcome outcome) {
        FirebaseInit* me = self.Get();
        if (me && me->fetchGeneration_ == generation) me->FetchComplete(outcome);
    });
}

// The task outcome is only logged; the service's last fetch status decides what happens. Success
// goes on to activation and returns, while any other status, Pending included, ends as a failure
// at the bottom.
void FirebaseInit::FetchComplete(services::TaskOutcome fetchTask) {
    switch (fetchTask) {
        case services::TaskOutcome::Canceled: engine::Log::Info("Fetch canceled."); break;
        case services::TaskOutcome::Faulted: engine::Log::Info("Fetch encountered an error."); break;
        case services::TaskOutcome::Completed: engine::Log::Info("Fetch completed successfully!"); break;
    }
    const services::FetchInfo info = Remote().Info();
    std::string message;
    switch (info.lastFetchStatus) {
        case services::LastFetchStatus::Success: {
            const int generation = fetchGeneration_;
            Remote().Activate([self = engine::Ref<FirebaseInit>(this), generation, info](bool) {
                FirebaseInit* me = self.Get();
                if (!me || me->fetchGeneration_ != generation) return;
                // Set before the event is raised, because listeners may read values through code
                // that checks this flag first, as RemoteConfigController does.
                me->isRemoteConfigInitialized = true;
                engine::Log::InfoFormat("Remote data loaded and ready (last fetch time {0}).", TimeText(info.fetchTime));
                if (me->onRemoteConfigFetchCompleted) me->onRemoteConfigFetchCompleted->Invoke();
            });
            return;
        }
        case services::LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case services::FetchFailureReason::Throttled:
                    message = "Fetch throttled until " + TimeText(info.throttledEndTime);
                    break;
                case services::FetchFailureReason::Invalid: message = "Fetch failure reason is invalid"; break;
                case services::FetchFailureReason::Error: message = "Fetch failed for unknown reason"; break;
                default: message = "Fetch failure"; break;
            }
            break;
        case services::LastFetchStatus::Pending: message = "Latest Fetch call still pending."; break;
        default: message = "Latest Fetch status unknown"; break;
    }
    engine::Log::Info(message);
    isRemoteConfigInitializeFailed = true;
    if (onRemoteConfigFetchFailed) onRemoteConfigFetchFailed->Invoke();
}

// Waits for success alone: after a failure or timeout it stays suspended until a later attempt
// succeeds. Collection is switched before the hook runs, so the queued events go out under the new
// setting.
engine::Routine FirebaseInit::SetCollectionEnabled(bool enable) {
    auto ready = engine::WaitUntil([this] { return isRemoteConfigInitialized; });
    co_await ready;
    App().SetAnalyticsCollectionEnabled(enable);
    if (sendQueuedEvents_) sendQueuedEvents_();
}

// The getters do not check the flags; before activation they return whatever the service holds for
// the key.
std::string FirebaseInit::GetString(const std::string& key) const { return Remote().GetValue(key).StringValue(); }
std::int64_t FirebaseInit::GetLong(const std::string& key) const { return Remote().GetValue(key).LongValue(); }
bool FirebaseInit::GetBool(const std::string& key) const { return Remote().GetValue(key).BooleanValue(); }
double FirebaseInit::GetDouble(const std::string& key) const { return Remote().GetValue(key).DoubleValue(); }

}  // namespace remoteconfig
