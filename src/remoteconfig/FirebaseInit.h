#pragma once
// Starts the app-analytics platform and the remote-configuration service, each raced against a
// 7-second timer, and tells the rest of the game how far each got. Every continuation and routine
// runs on the main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/NonOwning.h"
#include "platform/engine/Routine.h"
#include "platform/services/RemoteConfig.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/Singleton.h"

namespace remoteconfig {

class FirebaseInit : public Norra::Toolbox::Singleton<FirebaseInit> {
public:
    static constexpr float TimeOutDuration = 7;

    bool isFirebaseInitialized = false;
    bool isFirebaseInitializeFailed = false;
    bool isRemoteConfigInitialized = false;
    bool isRemoteConfigInitializeFailed = false;
    bool firebaseTimedOut = false;
    bool remoteConfigTimedOut = false;
    NonOwning<Norra::Toolbox::GameEvent*> onRemoteConfigFetchFailed = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onRemoteConfigFetchCompleted = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onFirebaseInitialized = nullptr;

    bool IsFirebaseInitialized() const { return isFirebaseInitialized; }
    bool IsRemoteConfigInitialized() const { return isRemoteConfigInitialized; }

    void Init();
    void InitFirebaseRemoteConfig();
    // Waits for the remote values, then switches data collection and sends the queued
    // app-analytics events (through the hook the analytics fill).
    engine::Routine SetCollectionEnabled(bool enable);

    std::string GetString(const std::string& key) const;
    std::int64_t GetLong(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    double GetDouble(const std::string& key) const;

    // What sends the queued app-analytics events; set by the analytics queues.
    static void SetSendQueuedEventsHook(std::function<void()> hook);

private:
    engine::Routine CheckFirebaseInitialized();
    engine::Routine StartFirebaseTimer();
    engine::Routine CheckRemoteConfigInitialized();
    engine::Routine StartRemoteConfigTimer();
    void TriggerRoutines();
    void ResetInitialValues();
    void FetchDataAsync();
    void FetchComplete(services::TaskOutcome fetchTask);

    engine::RoutineHandle _checkRemoteConfigInitializationRoutine;
    engine::RoutineHandle _remoteConfigTimerRoutine;
    // Answers of an earlier fetch that come after a new one began are not this fetch's.
    int fetchGeneration_ = 0;
    inline static std::function<void()> sendQueuedEvents_;
};

}  // namespace remoteconfig
