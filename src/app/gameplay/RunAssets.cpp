#include "app/gameplay/RunAssets.h"

#include <string>

#include "app/gameplay/SavedAsset.h"
#include "platform/engine/Assets.h"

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
    a.scoreDataSO = SavedAsset<gameplay::ScoreDataSO>("ScoreDataSO", [&](gameplay::ScoreDataSO& s) {
        s.onCurrentScoreChanged = a.onCurrentScoreChanged;
        s.onBestScoreChanged = a.onBestScoreChanged;
    });
    a.skinDataSO = SavedAsset<gameplay::SkinDataSO>("SkinDataSO");
    return a;
}

}  // namespace app
