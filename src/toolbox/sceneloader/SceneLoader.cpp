/*
 * Swaps scenes through one routine. The Load and Reload methods hand Request a target, the scenes
 * to unload and the closing steps; LoadSceneRoutine then checks the target, unloads, loads with
 * activation held back, waits, activates and runs those steps. `_loadsInFlight` lists the paths on
 * their way in, so that a later routine can wait for such a scene before unloading it.
 * `_showTransition` is shared by the whole loader and holds the choice of the latest request.
 */
#include "toolbox/sceneloader/SceneLoader.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "toolbox/sceneloader/LevelTransitionController.h"

namespace startup {

namespace {
constexpr float kReadyProgress = 0.9f;      // a held-back load reports this when it is ready
constexpr double kActivationDelay = 0.5;    // seconds every load waits once it is ready
}  // namespace

// Marks a path as being loaded for as long as a loading routine holds it, also when the routine
// is stopped before the scene arrives.
class SceneLoader::LoadInFlight {
public:
    LoadInFlight(SceneLoader* loader, std::string path) : loader_(loader), path_(std::move(path)) {
        loader->_loadsInFlight.push_back(path_);
    }
    ~LoadInFlight() { Release(); }
    LoadInFlight(const LoadInFlight&) = delete;
    LoadInFlight& operator=(const LoadInFlight&) = delete;

    void Release() {
        // Held through a Ref because the routine's frame may be destroyed after the loader.
        // Resetting it makes a second Release, such as the destructor's, do nothing.
        SceneLoader* loader = loader_.Get();
        loader_.Reset();
        if (!loader) return;
        auto& paths = loader->_loadsInFlight;
        // Erases a single entry: a path listed by two loads stays in flight until both have
        // released it.
        if (auto it = std::find(paths.begin(), paths.end(), path_); it != paths.end()) paths.erase(it);
    }

private:
    engine::Ref<SceneLoader> loader_;
    std::string path_;
};

void SceneLoader::Awake() {
    Singleton::Awake();
    if (Instance() != this) return;
    // Bypasses Request: no transition, nothing to unload and no closing steps.
    StartRoutine(LoadSceneRoutine(loadingSceneReference));
}

void SceneLoader::LoadMainMenu(bool showTransition, const Callback&) {
    // Counts requests, not arrivals, so a load that fails later is included.
    ++_mainMenuSeenCount;
    Request(showTransition, mainMenuSceneReference,
            {gameplaySceneReference, loadingSceneReference, shopSceneReference}, [this, showTransition] {
                // Uncovering starts before the channel is raised here; LoadGamePlay does it in the
                // reverse order.
                if (showTransition) ClearTransition();
                Raise(onMainMenuLoaded);
            });
}

void SceneLoader::LoadGamePlay(bool showTransition, Callback onComplete) {
    Request(showTransition, gameplaySceneReference,
            {gameplaySceneReference, mainMenuSceneReference, loadingSceneReference},
            [this, showTransition, onComplete = std::move(onComplete)] {
                // The caller's callback runs before the scene is made active, and the channel is
                // raised before uncovering starts.
                if (onComplete) onComplete();
                MakeActive(gameplaySceneReference);
                Raise(onGamePlayLoaded);
                if (showTransition) ClearTransition();
            });
}

void SceneLoader::ReloadGameScene(bool showTransition, Callback onComplete) {
    // The target is also the scene to unload, so the open copy is gone before the new one starts
    // loading.
    Request(showTransition, gameplaySceneReference, {gameplaySceneReference},
            [this, showTransition, onComplete = std::move(onComplete)] {
                if (onComplete) onComplete();
                MakeActive(gameplaySceneReference);
                if (showTransition) ClearTransition();
            });
}

void SceneLoader::LoadShopScene(bool showTransition, Callback onComplete) {
    Request(showTransition, shopSceneReference, {mainMenuSceneReference, gameplaySceneReference},
            [this, showTransition, onComplete = std::move(onComplete)] {
                if (onComplete) onComplete();
                MakeActive(shopSceneReference);
                if (showTransition) ClearTransition();
            });
}

void SceneLoader::Request(bool showTransition, const SceneReference& target,
                          std::vector<SceneReference> unloadedScenes, Callback closingSteps) {
    // Set before the routine starts, because FailLoad and ActivationWait read it.
    _showTransition = showTransition;
    if (showTransition) FillTransition();
    StartRoutine(LoadSceneRoutine(target, {}, std::move(closingSteps), std::move(unloadedScenes)));
}

// Parameters are taken by value: they live in the coroutine frame, so they outlast the caller's
// temporaries across suspensions.
engine::Routine SceneLoader::LoadSceneRoutine(SceneReference sceneReference, Callback onPreSceneLoaded,
                                              Callback onPostSceneLoaded,
                                              std::vector<SceneReference> unloadedScenes) {
    // Checked before anything is unloaded, so a bad path leaves the open scenes as they are.
    if (!engine::SceneManager::IsRegistered(sceneReference.ScenePath())) {
        FailLoad(sceneReference);
        co_return;
    }
    // Awaiters are named locals: temporaries that hold callables must not span a suspension.
    for (const SceneReference& scene : unloadedScenes) {
        // A scene still on its way in (the loading scene at start-up) is unloaded once it lands.
        if (IsBeingLoaded(scene.ScenePath())) {
            auto landed = engine::WaitWhile([this, path = scene.ScenePath()] { return IsBeingLoaded(path); });
            co_await landed;
        }
        // Asked after the wait, since the load waited for may have failed and left nothing to
        // unload.
        if (!IsAlreadyLoaded(scene)) continue;
        if (auto unload = engine::SceneManager::UnloadSceneAsync(scene.ScenePath())) {
            auto unloaded = engine::WaitFor(unload);
            co_await unloaded;
        }
    }

    // Marked only after the unload loop. ReloadGameScene lists its target among the scenes to
    // unload, so an earlier mark would leave the routine waiting for itself forever.
    LoadInFlight inFlight(this, sceneReference.ScenePath());
    const double startedAt = engine::Time::RealtimeSinceStartupAsDouble();
    auto load = engine::SceneManager::LoadSceneAsync(sceneReference.ScenePath());
    if (!load) {
        FailLoad(sceneReference);
        co_return;
    }
    // Keeps the scene from appearing until the wait below is over.
    load->SetAllowSceneActivation(false);
    while (load->Progress() < kReadyProgress) co_await engine::NextFrame();

    if (onPreSceneLoaded) onPreSceneLoaded();
    // Measured from the start of the load, so time spent unloading does not count towards the
    // cover time, while time spent in onPreSceneLoaded does.
    const double ready = engine::Time::RealtimeSinceStartupAsDouble() - startedAt;
    // Real time, so a time scale of 0 does not stall the load.
    co_await engine::WaitSecondsRealtime(static_cast<float>(ActivationWait(ready)));

    load->SetAllowSceneActivation(true);
    auto activated = engine::WaitFor(load);
    co_await activated;
    // Released before the closing steps, so that code they run no longer finds this scene in
    // flight.
    inFlight.Release();
    if (onPostSceneLoaded) onPostSceneLoaded();
}

// The cover time still owed plus the fixed delay. With a transitionScreenTime of 2, a load ready
// after 0.5 s waits 1.5 + 0.5 = 2 s, and one ready after 3 s waits just the 0.5 s.
double SceneLoader::ActivationWait(double readySeconds) const {
    if (!_showTransition) return kActivationDelay;
    const double remain = transitionScreenTime - readySeconds;
    if (remain < 0) return kActivationDelay;
    // The cap takes effect only if readySeconds is negative.
    return std::min(remain, static_cast<double>(transitionScreenTime)) + kActivationDelay;
}

// Starts the unload without waiting for it; a scene that is not loaded is passed over.
void SceneLoader::UnloadSceneAsync(const SceneReference& sceneReference) {
    if (IsAlreadyLoaded(sceneReference)) engine::SceneManager::UnloadSceneAsync(sceneReference.ScenePath());
}

bool SceneLoader::IsAlreadyLoaded(const SceneReference& sceneReference) const {
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        const engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        // A listed scene that has not finished loading does not count.
        if (scene->IsLoaded() && scene->Path() == sceneReference.ScenePath()) return true;
    }
    return false;
}

bool SceneLoader::IsBeingLoaded(std::string_view scenePath) const {
    return std::find(_loadsInFlight.begin(), _loadsInFlight.end(), scenePath) != _loadsInFlight.end();
}

void SceneLoader::FailLoad(const SceneReference& sceneReference) {
    engine::Log::Error(engine::Format("[SceneLoader] Scene '{0}' could not be loaded", sceneReference.ScenePath()));
    // The closing steps do not run after a failure, so the screen has to be uncovered here.
    if (_showTransition) ClearTransition();
}

void SceneLoader::FillTransition() {
    // The duration Fill returns is not used: ActivationWait goes by transitionScreenTime. With no
    // controller the load goes on uncovered.
    if (auto* transition = LevelTransitionController::Instance()) transition->Fill();
}

void SceneLoader::ClearTransition() {
    if (auto* transition = LevelTransitionController::Instance()) transition->ClearScreen();
}

void SceneLoader::MakeActive(const SceneReference& sceneReference) {
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByPath(sceneReference.ScenePath()));
}

void SceneLoader::Raise(Norra::Toolbox::GameEvent* channel) {
    // A channel left unset is passed over.
    if (channel) channel->Invoke();
}

}  // namespace startup
