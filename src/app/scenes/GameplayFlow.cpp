#include "app/gameplay/Listen.h"
#include "app/gameplay/RunAssets.h"
#include "app/scenes/SceneAudio.h"
#include "app/scenes/SceneBuilders.h"
#include "startup/sceneloader/SceneLoader.h"

namespace app {

using engine::SceneObject;
using meta::AudioController;

namespace {
constexpr float kBackToMenuSeconds = 1;
}  // namespace

void AddGameplayFlow(engine::Scene& scene) {
    const RunAssets run = GetRunAssets();
    AddSceneSounds(scene, {{run.onTapToBall, &AudioController::PlayTapToBallSound},
                           {run.onFailGame, &AudioController::PlayFailSound},
                           {run.onStarCollected, &AudioController::PlayCollectStarSound},
                           {run.onChangeColor, &AudioController::PlayChangeColorSound}});

    // Stands in for the in-game panels: a lost run goes back to the menu.
    SceneObject* root = SceneObject::CreateIn(scene, "BackToMenu");
    auto* timer = root->AddBehaviour<engine::Behaviour>();
    Listen(*root, run.onFailGame, timer, [timer] {
        if (timer->IsInvoking("BackToMenu")) return;
        timer->Invoke("BackToMenu", [] {
            if (auto* loader = startup::SceneLoader::Instance()) loader->LoadMainMenu(true);
        }, kBackToMenuSeconds);
    });
}

}  // namespace app
