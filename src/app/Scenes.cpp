/*
 * Ties scene paths to the builders that make them, so that loading a scene by path can find its
 * builder. Also names the scenes that can be started directly.
 */
#include "app/Scenes.h"

#include "app/rewards/RewardsScene.h"

#include "app/gallery/KitGallery.h"
#include "app/gameplay/GameplayScene.h"
#include "app/scenes/AnalyticsWiring.h"
#include "app/scenes/SceneBuilders.h"
#include "persistence/KitSaveFiles.h"
#include "platform/engine/Scene.h"

namespace app {

std::vector<std::string> StandaloneSceneNames() {
    // Cuts the path after its first slash, as "Scenes/First" would become "First"; the runner puts
    // "Scenes/" back in front when it loads the start scene.
    return {std::string(KitGalleryScenePath.substr(KitGalleryScenePath.find('/') + 1))};
}

// Must run once the world exists and before the first LoadScene, as RunSession does.
void RegisterScenes() {
    using engine::SceneManager;
    Norra::Toolbox::InstallKitSaveFiles();
    SceneManager::Register(std::string(FirstScenePath), BuildFirstScene);
    SceneManager::Register(std::string(LoadingScenePath), BuildLoadingScene);
    SceneManager::Register(std::string(MainMenuScenePath), BuildMainMenuScene);
    SceneManager::Register(std::string(ShopScenePath), BuildShopScene);
    SceneManager::Register(std::string(PrivacyPolicyPopupScenePath), BuildPrivacyPolicyPopupScene);
    SceneManager::Register(std::string(ConsentPopupScenePath), BuildConsentPopupScene);
    RegisterKitGalleryPages();
    SceneManager::Register(std::string(KitGalleryScenePath), BuildKitGalleryScene);
    // The base scene is built first; the flow, analytics and rewards steps then work on that same
    // scene.
    SceneManager::Register(std::string(GameplayScenePath), [](engine::Scene& scene) {
        BuildGameplayScene(scene);
        AddGameplayFlow(scene);
        AddRunAnalytics(scene);
        AddRewardsToGameplay(scene);
    });
}

}  // namespace app
