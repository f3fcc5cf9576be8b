#pragma once
// The data assets of the run: its channels and the saved records it reads. They live for the
// whole run of the app; each is made on first use and found by name afterwards.

#include "state/ScoreDataSO.h"
#include "state/SkinDataSO.h"
#include "platform/engine/Scene.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEvent.h"

namespace app {

struct RunAssets {
    Norra::Toolbox::GameEvent* onTapToBall;
    Norra::Toolbox::GameEvent* onFailGame;
    Norra::Toolbox::SceneObjectGameEvent* onDestroyObstacle;
    Norra::Toolbox::GameEvent* onStarCollected;
    Norra::Toolbox::GameEvent* onChangeColor;
    Norra::Toolbox::GameEvent* onCurrentScoreChanged;
    Norra::Toolbox::GameEvent* onBestScoreChanged;
    Norra::Toolbox::GameEvent* onContinueGame;
    // Raised by the scene loader when the gameplay scene is in place.
    Norra::Toolbox::GameEvent* onGamePlayLoaded;
    gameplay::ScoreDataSO* scoreDataSO;
    gameplay::SkinDataSO* skinDataSO;
};

// The run's assets of the current world. Its saved objects are initialised by the save manager
// of the first scene that wakes one (AddRunSaveLoadManager), never here.
RunAssets GetRunAssets();
// Adds the save manager of the run's saved objects to a scene; make it the scene's first object,
// so that it wakes before the behaviours that read them.
void AddRunSaveLoadManager(engine::Scene& scene);

}  // namespace app
