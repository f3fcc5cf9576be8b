#pragma once
// Loads the game's scenes next to the permanent first scene, unloading chosen scenes first, and
// optionally behind a full-screen transition that stays up for at least transitionScreenTime.
//
// Every load holds the new scene back until it is ready, waits 0.5 s more (or until the
// transition has been up for transitionScreenTime + 0.5 s), then activates it and runs its
// closing steps. A scene that cannot be loaded is logged and the transition is cleared.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Routine.h"
#include "toolbox/sceneloader/SceneReference.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/events/Singleton.h"

namespace startup {

class SceneLoader : public Norra::Toolbox::Singleton<SceneLoader> {
public:
    using Callback = std::function<void()>;

    SceneReference mainMenuSceneReference;
    SceneReference loadingSceneReference;
    SceneReference gameplaySceneReference;
    SceneReference shopSceneReference;
    Norra::Toolbox::GameEvent* onMainMenuLoaded = nullptr;
    Norra::Toolbox::GameEvent* onGamePlayLoaded = nullptr;
    float transitionScreenTime = 2.f;

    // Starts loading the loading scene.
    void Awake() override;

    // Loads the main menu; onComplete is not used.
    void LoadMainMenu(bool showTransition, const Callback& onComplete = {});
    void LoadGamePlay(bool showTransition, Callback onComplete = {});
    void ReloadGameScene(bool showTransition, Callback onComplete = {});
    void LoadShopScene(bool showTransition, Callback onComplete = {});

    // The loading routine; it runs on the behaviour that starts it and stops with it.
    engine::Routine LoadSceneRoutine(SceneReference sceneReference, Callback onPreSceneLoaded = {},
                                     Callback onPostSceneLoaded = {},
                                     std::vector<SceneReference> unloadedScenes = {});
    // Starts unloading the scene when it is loaded; otherwise does nothing.
    void UnloadSceneAsync(const SceneReference& sceneReference);

    // LoadMainMenu calls since the app started.
    int MainMenuSeenCount() const { return _mainMenuSeenCount; }
    bool IsFirstLoadMainMenu() const { return _mainMenuSeenCount == 1; }

private:
    class LoadInFlight;

    void Request(bool showTransition, const SceneReference& target, std::vector<SceneReference> unloadedScenes,
                 Callback closingSteps);
    bool IsAlreadyLoaded(const SceneReference& sceneReference) const;
    bool IsBeingLoaded(std::string_view scenePath) const;
    double ActivationWait(double readySeconds) const;
    void FailLoad(const SceneReference& sceneReference);
    void FillTransition();
    void ClearTransition();
    static void MakeActive(const SceneReference& sceneReference);
    static void Raise(Norra::Toolbox::GameEvent* channel);

    int _mainMenuSeenCount = 0;
    bool _showTransition = false;
    // Paths of the loads that routines have started and not yet finished.
    std::vector<std::string> _loadsInFlight;
};

}  // namespace startup
