#include "app/gameplay/Listen.h"
#include "app/gameplay/RunAssets.h"
#include "app/scenes/SceneAudio.h"
#include "app/scenes/SceneBuilders.h"
#include "platform/ui/BackKey.h"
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

    // Stands in for the in-game panels: a lost run goes back to the menu, and so does the back key.
    SceneObject* root = SceneObject::CreateIn(scene, "BackToMenu");
    auto* timer = root->AddBehaviour<engine::Behaviour>();
    auto backToMenu = [] {
        if (auto* loader = startup::SceneLoader::Instance()) loader->LoadMainMenu(true);
    };
    Listen(*root, run.onFailGame, timer, [timer, backToMenu] {
        if (timer->IsInvoking("BackToMenu")) return;
        timer->Invoke("BackToMenu", backToMenu, kBackToMenuSeconds);
    });
    auto* back = root->AddBehaviour<ui::BackKeyTarget>();
    back->onBack.AddConfigured(back, [timer, backToMenu] {
        if (!timer->IsInvoking("BackToMenu")) backToMenu();
    });
}

}  // namespace app
