/*
 * Gathers a run's channels and saved data by fixed names. Raisers and listeners meet through those
 * names, so a changed name must change wherever the same asset is asked for.
 */
#include "app/gameplay/RunAssets.h"

#include <string>

#include "app/gameplay/SavedAsset.h"
#include "persistence/SaveLoadManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Scene.h"

namespace app {

namespace {
template <class T>
T* Channel(const std::string& name) {
    return engine::Assets::GetOrCreate<T>(name);
}
}  // namespace

RunAssets GetRunAssets() {
    using Norra::Toolbox::GameEvent;
    RunAssets a{};
    a.onTapToBall = Channel<GameEvent>("onTapToBall");
    a.onFailGame = Channel<GameEvent>("onFailGame");
    a.onDestroyObstacle = Channel<Norra::Toolbox::SceneObjectGameEvent>("onDestroyObstacle");
    a.onStarCollected = Channel<GameEvent>("onStarCollected");
    a.onChangeColor = Channel<GameEvent>("onChangeColor");
    a.onCurrentScoreChanged = Channel<GameEvent>("onCurrentScoreChanged");
    a.onBestScoreChanged = Channel<GameEvent>("onBestScoreChanged");
    a.onContinueGame = Channel<GameEvent>("onContinueGame");
    a.onGamePlayLoaded = Channel<GameEvent>("onGamePlayLoaded");
    // The score data is given the same two channels that the scene's labels listen to, which is
    // why the channels are fetched first.
    a.scoreDataSO = SavedAsset<gameplay::ScoreDataSO>("ScoreDataSO", [&](gameplay::ScoreDataSO& s) {
        s.onCurrentScoreChanged = a.onCurrentScoreChanged;
        s.onBestScoreChanged = a.onBestScoreChanged;
    });
    a.skinDataSO = SavedAsset<gameplay::SkinDataSO>("SkinDataSO");
    return a;
}

// Fetches the run's assets by itself, so it can be called before a scene has any of its other
// parts.
void AddRunSaveLoadManager(engine::Scene& scene) {
    const RunAssets run = GetRunAssets();
    auto* manager =
        engine::SceneObject::CreateIn(scene, "SaveLoadManager")->AddBehaviour<Norra::Toolbox::SaveLoadManager>();
    // Only the score and the skins are listed here; further data would have to be added to be
    // saved by this manager.
    manager->savedObjects = {run.scoreDataSO, run.skinDataSO};
}

}  // namespace app
