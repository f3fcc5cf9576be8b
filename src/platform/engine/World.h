#pragma once
// The running engine: scenes, behaviours, routines, time, assets and preferences, and the frame
// loop that calls them. One world is current at a time; the static facades (Time, SceneManager,
// Assets, Prefs, Application) reach it. Tests build one per case through HeadlessRunner.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Clock.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Response.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"

namespace engine {

// A part of the platform that takes part in every frame (physics, tweens, input, rendering).
// Systems are created on first use through World::GetSystem<T>() and called in creation order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void Input() {}
    virtual void PhysicsStep(float fixedDeltaTime) {}
    virtual void AfterRoutines() {}  // tweens and animators
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // Called before the objects of a scene are destroyed.
    virtual void SceneUnloading(Scene& scene) {}
    // Called once at shutdown, when the scenes are gone and before the files still waiting are
    // written: what a system hands to the writer now reaches the disk with them.
    virtual void ShuttingDown() {}
};

// Work handed to the main thread from other threads; run at the start of the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    void Drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

struct WorldOptions {
    std::filesystem::path dataDir;        // persistent data folder; required
    std::filesystem::path resourcesDir;   // empty: the shipped resources folder
    std::shared_ptr<Clock> clock;         // null: the system clock
    bool headless = true;
};

class FileWriter;

class World {
public:
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // One frame, with the time the clock says has passed since the last one.
    void Frame();
    // Calls OnApplicationPause on every awake behaviour of an active object.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }
    // OnApplicationQuit, then every scene is unloaded. Idempotent.
    void Shutdown();
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    Clock& GetClock() { return *clock_; }
    const std::shared_ptr<MainThreadQueue>& MainThread() const { return mainThread_; }
    // The thread that writes saved files, started on first use.
    FileWriter& Writer();
    // Waits until every file handed to the writer is on disk and runs what the main thread was
    // sent meanwhile (the outcomes of those writes).
    void FlushWrites();
    bool Headless() const { return options_.headless; }
    const std::filesystem::path& DataDir() const { return options_.dataDir; }
    const std::filesystem::path& ResourcesDir() const { return options_.resourcesDir; }

    template <class T>
    T& GetSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<T>());
        systemIndex_[std::type_index(typeid(T))] = systems_.size() - 1;
        return static_cast<T&>(*systems_.back());
    }
    template <class T>
    T* FindSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
    }

    // Starts a routine with no owner (it lives until it ends or the world goes).
    RoutineHandle StartRoutine(Routine routine, Behaviour* owner = nullptr, bool stopsOnDeactivate = true);
    int RunningRoutineCount() const;
    long long PhaseSerial() const { return phaseSerial_; }
    int LiveBehaviourCount() const;

    // The engine calls these; game code uses the facades.
    struct TimeState {
        double deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02, timeScale = 1;
        double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
        double maximumDeltaTime = 1.0 / 3.0;
        double accumulator = 0;
        long long frameCount = 0;
        int targetFrameRate = -1;
        bool inFixedStep = false;
    };
    TimeState& TimeData() { return time_; }
    ScreenState& ScreenData() { return screen_; }

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class BuildScope;
    friend class SceneManager;
    friend class Assets;
    friend class Resources;
    friend class Prefs;
    friend class PrefsAccess;
    friend class Application;
    friend class Transform;
    friend struct RoutineEntry;
    friend class RoutineHandle;
    friend struct detail::WaitAwaiter;
    friend void Destroy(SceneObject*);
    friend void Destroy(Behaviour*);
    friend void DestroyImmediate(SceneObject*);

    // Behaviour bookkeeping.
    void Awaken(Behaviour* b);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void StopRoutinesOf(Behaviour* b, bool deactivating);
    template <class F>
    void Guard(const Behaviour* b, const char* point, F&& f);
    void ForEachLive(const char* point, void (Behaviour::*method)(), unsigned char call);
    void RunStarts();
    void ResumeRoutines(bool endOfFrame);
    void RunPendingDestroys();
    void DestroyObjectNow(SceneObject* o);
    void DestroyBehaviourNow(Behaviour* b);
    void CallDestroyHooks(SceneObject* o);
    void RetireBehaviour(Behaviour* b);
    void TickSceneOperations();
    Scene* BuildScene(const std::string& path);
    void UnloadNow(Scene* scene);
    void EndBuild();
    void StepRoutine(const std::shared_ptr<RoutineEntry>& e);
    void FinishRoutine(RoutineEntry& e);
    void CompactLive();
    template <class F>
    void ForEachAwakeInActiveObjects(F&& f);

    WorldOptions options_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<MainThreadQueue> mainThread_ = std::make_shared<MainThreadQueue>();
    TimeState time_;
    ScreenState screen_;
    double lastMonotonic_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    NonOwning<World*> previous_ = nullptr;
    long long phaseSerial_ = 0;

    // The enabled behaviours, in the order they were enabled, each with its frame calls, so that
    // a walk for one call passes the others by without reading them; holes until compacted.
    struct Live {
        Behaviour* behaviour;
        unsigned char calls;
    };
    std::vector<Live> live_;
    bool liveHasHoles_ = false;
    // Per frame call (fixed update, update, late update): the slots of live_ that have it, in order.
    std::vector<uint32_t> callers_[3];
    void AddCallers(size_t slot);
    void LeaveLive(Behaviour* b);  // its slot becomes a hole
    std::vector<Behaviour*> pendingStart_;
    std::vector<std::shared_ptr<RoutineEntry>> routines_;
    std::vector<SceneObject*> pendingDestroyObjects_;
    std::vector<Behaviour*> pendingDestroyBehaviours_;
    int buildDepth_ = 0;
    std::vector<Ref<SceneObject>> builtObjects_;

    // Scenes.
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    NonOwning<Scene*> activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::shared_ptr<AsyncOperation>> sceneOps_;
    double simulatedLoadSeconds_ = 0;
    Response<Scene*> sceneLoaded_, sceneUnloaded_;

    // Assets and resources.
    std::vector<std::unique_ptr<DataAsset>> assets_;
    std::map<std::string, DataAsset*, std::less<>> assetsByName_;
    std::multimap<std::string, DataAsset*, std::less<>> resourceFolders_;
    std::map<std::string, DataAsset*, std::less<>> resourceFiles_;

    // Preferences.
    struct PrefsState;
    std::shared_ptr<PrefsState> prefs_;

    // Application.
    std::optional<NetworkReachability> reachability_;  // set: stands in for what the machine says
    Application::UrlOpener urlOpener_;
    Application::UrlWatcher urlWatcher_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::map<std::type_index, size_t> systemIndex_;

    std::unique_ptr<FileWriter> writer_;
};

}  // namespace engine
